// The shop.
#include "traddlg.h"

#include <algorithm>

#include "lib/text.h"
#include "dialogs.h"
#include "listbox.h"
#include "pdata.h"
#include "pview.h"

namespace story {

namespace {

// Esc closes the shop only when both the scan code and the ASCII code match.
constexpr uint8_t kScanEsc = 1, kEsc = 27;

// The shop rows: lowest leader level, then the seven items offered.
struct ShopRow {
    short level;
    short items[7];
};
// Rows must stay in rising level order, because shopRow keeps the last row whose level is reached.
constexpr ShopRow kShop[PTradeDialog::kShopRows] = {
    {1, {1, 17, 28, 35, 80, 93, 50}},   {6, {2, 18, 29, 35, 81, 94, 50}},
    {13, {3, 19, 30, 35, 50, 82, 84}},  {20, {4, 20, 31, 35, 83, 50, 95}},
    {26, {5, 21, 32, 83, 35, 50, 96}},  {33, {6, 22, 32, 87, 94, 35, 50}},
    {40, {7, 23, 35, 32, 82, 87, 50}},  {48, {10, 25, 86, 93, 32, 50, 35}},
    {55, {11, 35, 50, 86, 93, 94, 95}},
};

}  // namespace

// Every table starts at -1, and the list starts in buy mode until setShop chooses the mode.
PTradeDialog::PTradeDialog(short x, short y, GWindow* parent) : GDialog(x, y, 640, 480, parent, 1)
{
    setType(0);
    dropBackground();
    setDispChild(0);
    std::fill(std::begin(nameSentences), std::end(nameSentences), int16_t(-1));
    std::fill(std::begin(infoSentences), std::end(infoSentences), int16_t(-1));
    std::fill(std::begin(itemIds), std::end(itemIds), int16_t(-1));
    std::fill(std::begin(inventoryPlaces), std::end(inventoryPlaces), int16_t(-1));
    list = new StoryListBox(150, 20, this, 1);
    list->setOnChoose(objMethod(&PTradeDialog::buy), this);
    list->setOnMove(objMethod(&PTradeDialog::showInfo), this);
    frameDialog(list);
    itemPanel = new GDialog(0, 400, 300, 40, this, 1);
    pricePanel = new GDialog(301, 400, 200, 40, this, 1);
    moneyPanel = new GDialog(0, 440, 200, 40, this, 1);
    modePanel = new GDialog(201, 440, 100, 40, this, 1);
    for (GDialog* p : {itemPanel, pricePanel, moneyPanel, modePanel})
        frameDialog(p);
}

short PTradeDialog::shopRow(short lvl)
{
    // For example, level 30 reaches the rows for levels 1 to 26 and ends on row 4. Level 0 reaches
    // none and keeps row 0.
    short row = 0;
    for (short i = 0; i < kShopRows; ++i)
        if (kShop[i].level <= lvl)
            row = i;
    return row;
}

short PTradeDialog::shopItems(short row, short* items)
{
    if (row < 0 || row >= kShopRows)
        return 0;
    // Always copies seven ids, so the caller's buffer must hold at least seven.
    std::copy(std::begin(kShop[row].items), std::end(kShop[row].items), items);
    return 7;
}

// For example, price 25 gives 175 / 10 = 17.
int32_t PTradeDialog::salePrice(int32_t price)
{
    // In whole numbers: seven tenths worked out in floating point fall just short of a whole
    // number for some prices and would be cut a coin too low.
    return price * 7 / 10;
}

short PTradeDialog::rowCount() const
{
    short n = 0;
    // Counts up to the first -1, so the filled rows must be contiguous from row 0.
    while (n < kRows && itemIds[n] >= 0)
        ++n;
    return n;
}

void PTradeDialog::fillSelling()
{
    // Compacting first makes the first n inventory places the held items. Items that are out of
    // range or not sellable get no row, and inventoryPlaces keeps each row's inventory index for
    // sell.
    const short n = pdataObj().compactItems();
    short row = 0;
    for (short j = 0; j < n; ++j) {
        const short b = pdState.items[j];
        if (b < 0 || b >= kItems || itemTable[b].sellable == 0)
            continue;
        itemIds[row] = b;
        inventoryPlaces[row++] = j;
    }
}

void PTradeDialog::fillSentences()
{
    for (short i = 0; i < kRows && itemIds[i] >= 0; ++i) {
        // For example, item 17 uses name sentence 197 and info sentence 397.
        nameSentences[i] = short(itemIds[i] + 180);
        infoSentences[i] = short(itemIds[i] + 380);
    }
}

void PTradeDialog::setShop(short lvl)
{
    level = lvl;
    std::fill(std::begin(nameSentences), std::end(nameSentences), int16_t(-1));
    std::fill(std::begin(infoSentences), std::end(infoSentences), int16_t(-1));
    std::fill(std::begin(itemIds), std::end(itemIds), int16_t(-1));
    std::fill(std::begin(inventoryPlaces), std::end(inventoryPlaces), int16_t(-1));
    // A negative level opens the shop in sell mode, showing the party's own sellable items.
    if (lvl < 0) {
        fillSelling();
        list->setOnChoose(objMethod(&PTradeDialog::sell), this);
    } else {
        shopItems(shopRow(lvl), itemIds);
        list->setOnChoose(objMethod(&PTradeDialog::buy), this);
    }
    fillSentences();
    const short n = rowCount();
    // For example, 13 rows are laid out in 4 columns of (13 + 3) / 4 = 4 rows. Up to 11 rows form
    // a single column.
    if (n > 11) {
        columnCount = 4;
        rowsShown = short((n + 3) / 4);
    } else {
        columnCount = 1;
        rowsShown = n;
    }
    list->setItems(rowsShown, columnCount, 100, 18, nameSentences, n, 1);
}

short PTradeDialog::buy()
{
    const short k = list->getChoice();
    if (k < 0 || k >= kRows || itemIds[k] < 0 || itemIds[k] >= kItems)
        return 1;
    Invalidated off(list);
    PData& pd = pdataObj();
    const short n = pd.compactItems();
    const int32_t price = itemTable[itemIds[k]].price;
    // A full inventory is checked before money, so it gets message 354 even when money is also
    // short; short money alone gets 353.
    if (n >= kInventory || price > pdState.money) {
        if (playView)
            playView->messageBox(100, 360, 200, 40, n >= kInventory ? 354 : 353, nullptr, nullptr,
                                 100);
        return 1;
    }
    // The new item goes right after the compacted items.
    pdState.items[n] = itemIds[k];
    pdState.itemCount = short(n + 1);
    pdState.money = pdState.money - price;
    showInfo();
    return 1;
}

short PTradeDialog::sell()
{
    const short k = list->getChoice();
    if (k < 0 || k >= kRows || itemIds[k] < 0 || inventoryPlaces[k] < 0)
        return 1;
    {
        Invalidated off(list);
        // Emptying the place and refilling runs compactItems again, so the row-to-place table
        // matches the new inventory.
        pdState.items[inventoryPlaces[k]] = -1;
        pdState.money = pdState.money + salePrice(itemTable[itemIds[k]].price);
        std::fill(std::begin(nameSentences), std::end(nameSentences), int16_t(-1));
        std::fill(std::begin(infoSentences), std::end(infoSentences), int16_t(-1));
        std::fill(std::begin(itemIds), std::end(itemIds), int16_t(-1));
        std::fill(std::begin(inventoryPlaces), std::end(inventoryPlaces), int16_t(-1));
        fillSelling();
        fillSentences();
        short c, r;
        list->getCursor(&c, &r);
        list->setItems(rowsShown, columnCount, 100, 18, nameSentences, rowCount(), 0);
        // The cursor is put back at its old column and row after the list is rebuilt.
        list->setCursor(c, r);
    }
    // Drawn after the Invalidated scope has closed.
    draw();
    return 1;
}

short PTradeDialog::showInfo()
{
    if (!textObj)
        return 1;
    short x, y, right, bottom;
    absBoundry(&x, &y, &right, &bottom);
    moneyPanel->update();
    {
        const short none[1] = {-1};
        const long money[1] = {long(pdState.money)};
        // The money line is drawn even when nothing is under the cursor.
        textObj->show_Msentence(short(x + 20), short(y + 450), 355, char(255), 50, none, money);
    }
    // Nothing under the cursor leaves the other panels as they were.
    const short k = list->getChoice();
    if (k < 0 || k >= kRows || itemIds[k] < 0 || itemIds[k] >= kItems)
        return 1;
    itemPanel->update();
    textObj->show_sentence(short(x + 20), short(y + 410), infoSentences[k], char(255), 50);
    pricePanel->update();
    const short none[1] = {-1};
    // Buy mode shows the table price, and sell mode shows seven tenths of it, as paid by sell.
    const long price[1] = {level >= 0 ? long(itemTable[itemIds[k]].price)
                                      : long(salePrice(itemTable[itemIds[k]].price))};
    textObj->show_Msentence(short(x + 320), short(y + 410), 356, char(255), 50, none, price);
    modePanel->update();
    // Sentence 358 marks buy mode and 359 sell mode.
    textObj->show_sentence(short(x + 220), short(y + 450), level >= 0 ? 358 : 359, char(255), 50);
    return 1;
}

short PTradeDialog::draw()
{
    list->update();
    showInfo();
    return 1;
}

short PTradeDialog::key(uint8_t scan, uint8_t ascii)
{
    if (scan == kScanEsc && ascii == kEsc)
        endModal();
    return 1;
}

void runShop(short lvl)
{
    if (!playView)
        return;
    // Held to the end, so the view stays invalidated while the modal shop runs and is then updated
    // once.
    Invalidated off(playView);
    PTradeDialog* shop = new PTradeDialog(0, 0, playView);
    shop->setShop(lvl);
    shop->modal();
    shop->destroy();
    playView->update();
}

void PView::openShop(short lvl)
{
    runShop(lvl);
    // The shop question stays open over the view for another answer.
    if (shopList)
        shopList->update();
}

}  // namespace story
