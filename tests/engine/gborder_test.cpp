// Border window: the frame from six pictures (edges tiled and cut at the corners, corners on
// top, colour 0 transparent, nothing outside the framed window), a narrow window, refused
// picture sets, and the frame following its window through setBorderWin.
#include "engine/gborder.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

using BorderTest = UiTest;

struct Pieces {
    std::vector<char> topLeft, topRight, bottomRight, bottomLeft, vertEdge, horEdge;
    short setOn(GBorder* b)
    {
        return b->setImages(topLeft.data(), topRight.data(), bottomRight.data(), bottomLeft.data(),
                            vertEdge.data(), horEdge.data());
    }
};

// Corners in colours 1..4, vertical edge 5, horizontal edge 6 with its first pixel clear.
Pieces samplePieces()
{
    return {solid(6, 5, 1),
            solid(7, 5, 2),
            solid(6, 4, 3),
            solid(5, 4, 4),
            solid(3, 8, 5),
            picture(8, 3, [](int x, int y) { return uint8_t(x == 0 && y == 0 ? 0 : 6); })};
}

// A window of type 0 (draws nothing itself) framed by a border.
GWindow* framed(short x, short y, short w, short h, GBorder** border)
{
    auto* win = new GWindow(x, y, w, h, nullptr);
    win->setType(0);
    win->setBorder(0);
    *border = new GBorder(0, 0, 10, 10, win);
    win->setBorderWin(*border);
    return win;
}

TEST_F(BorderTest, EdgesAreTiledAndCutAtTheCornersWhichLieOnTop)
{
    GViewPort::bar(0, 0, 639, 479, 9);
    GBorder* border;
    GWindow* win = framed(100, 100, 50, 30, &border);  // 100..149 x 100..129
    Pieces p = samplePieces();
    ASSERT_EQ(p.setOn(border), 1);
    EXPECT_EQ(border->valid(), 0);
    EXPECT_EQ(border->getType(), 0);
    const std::vector<uint8_t> before = screenCopy();
    win->update();

    // Corner columns and rows: cornerX = 149 - 7 + 1 = 143, cornerY = 129 - 4 + 1 = 126.
    struct Spot {
        int x, y;
        uint8_t colour;
    };
    for (const Spot& q :
         {Spot{100, 100, 1}, Spot{105, 104, 1}, Spot{106, 100, 6}, Spot{142, 102, 6},
          Spot{143, 100, 2}, Spot{149, 104, 2}, Spot{108, 100, 9},  // a clear edge pixel
          Spot{101, 105, 5}, Spot{102, 125, 5}, Spot{102, 126, 4}, Spot{104, 129, 4},
          Spot{147, 110, 5}, Spot{149, 125, 5}, Spot{110, 127, 6}, Spot{142, 129, 6},
          Spot{143, 126, 3}, Spot{148, 129, 3}, Spot{149, 129, 9},  // right of the narrower
                                                                    // bottom-right corner: no edge
                                                                    // reaches
          Spot{103, 110, 9}, Spot{125, 115, 9}})
        EXPECT_EQ(pixel(q.x, q.y), q.colour) << q.x << "," << q.y;
    // Tiles that run past the window are cut at its edges.
    EXPECT_EQ(differences(before, screenCopy(), 0, 0, 639, 99), 0);
    EXPECT_EQ(differences(before, screenCopy(), 0, 130, 639, 479), 0);
    EXPECT_EQ(differences(before, screenCopy(), 150, 100, 639, 129), 0);

    // The frame follows a resize of its window.
    win->resize(80, 40);
    win->update();
    EXPECT_EQ(pixel(179 - 6, 100), 2);
    EXPECT_EQ(pixel(100, 139), 4);
    win->destroy();
}

TEST_F(BorderTest, AWindowNarrowerThanAnEdgeTileGetsOneTileCutAtTheTopRightCorner)
{
    GViewPort::bar(0, 0, 639, 479, 9);
    GBorder* border;
    GWindow* win = framed(300, 300, 10, 20, &border);  // 300..309
    Pieces p{solid(3, 3, 1), solid(3, 3, 2), solid(3, 3, 3),
             solid(3, 3, 4), solid(2, 4, 5), solid(16, 2, 6)};
    ASSERT_EQ(p.setOn(border), 1);
    win->update();
    for (int x = 303; x <= 306; ++x)
        EXPECT_EQ(pixel(x, 300), 6) << x;
    for (int x = 307; x <= 309; ++x)
        EXPECT_EQ(pixel(x, 300), 2) << x;
    EXPECT_EQ(pixel(310, 300), 9);
    EXPECT_EQ(pixel(305, 318), 6);
    win->destroy();
}

TEST_F(BorderTest, RefusedPictureSetsChangeNothing)
{
    GViewPort::bar(0, 0, 639, 479, 9);
    GBorder* border;
    GWindow* win = framed(100, 100, 50, 30, &border);
    // Nothing set yet: nothing drawn.
    EXPECT_EQ(border->draw(), 0);
    win->update();
    EXPECT_EQ(countColour(0, 0, 639, 479, 9), 640 * 480);

    // Pictures without pixels are refused too, unlike the plain rule that takes any picture:
    // an edge of width or height 0 could never be tiled.
    Pieces flat = samplePieces();
    flat.horEdge = solid(0, 3, 6);
    EXPECT_EQ(flat.setOn(border), 0);
    flat.horEdge = solid(8, 0, 6);
    EXPECT_EQ(flat.setOn(border), 0);
    flat.horEdge = samplePieces().horEdge;
    flat.vertEdge = picture(-3, 8, [](int, int) { return uint8_t(5); });
    EXPECT_EQ(flat.setOn(border), 0);
    EXPECT_EQ(border->draw(), 0);

    Pieces good = samplePieces();
    ASSERT_EQ(good.setOn(border), 1);
    EXPECT_EQ(border->setImages(good.topLeft.data(), nullptr, good.bottomRight.data(),
                                good.bottomLeft.data(), good.vertEdge.data(), good.horEdge.data()),
              0);
    // The earlier set is still in place.
    win->update();
    EXPECT_EQ(pixel(143, 100), 2);
    win->destroy();
}

}  // namespace
