// The silent view the world's rules use while no screen is set.
#include "sdata_view.h"

void SDataView::messageBox(short, short, short, short, short, const int16_t*, const int32_t*, short)
{
}

void SDataView::noticeBox(short, short, short, short, short, const int16_t*, const int32_t*, short)
{
}

// Returning -1 means no item was chosen, the same answer as Esc, so every question gets no answer.
short SDataView::chooseItem(short, short, const int16_t*, short) { return -1; }

// Choosing none makes the war's officer choice fall back to the first officers, at most five.
short SDataView::chooseOfficers(const int16_t*, short, int16_t*, short) { return 0; }

void SDataView::removeSceneOfficer(short) {}

void SDataView::leaveThroughLastLink() {}

void SDataView::stopGame() {}

// Returning 0 makes launchBattle return -1, so the war is settled by duels in autoResolve.
short SDataView::battleScreen() { return 0; }

void SDataView::officerSheet(short, short) {}

short SDataView::battleGoods(short) { return -1; }

namespace {
SDataView* installed = nullptr;
BattleScreen battleHook = nullptr;
}  // namespace

void setBattleScreen(BattleScreen screen) { battleHook = screen; }

BattleScreen battleScreenHook() { return battleHook; }

SDataView& sdView()
{
    // Built on the first call and kept for the rest of the program; it is used whenever no view is
    // installed.
    static SDataView silent;
    return installed ? *installed : silent;
}

void setSdView(SDataView* view) { installed = view; }
