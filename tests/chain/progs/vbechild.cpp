// A child for the video fix's tests. Started with one word (any), it makes video BIOS calls and
// looks at the card from inside; its exit code is the number of the first check that failed
// (0 when all held). Run without the fix, the first difference is check 13.
#include <cstdio>
#include <vector>

#include "pc/pc.h"

namespace {

std::vector<pc::Regs> seen;  // calls that reached vector FCh
pc::Handler chained = nullptr;

void spy(pc::Regs& r)
{
    seen.push_back(r);
    (chained ? chained : pc::biosInt10)(r);
}

bool sameRegs(const pc::Regs& a, const pc::Regs& b)
{
    return a.eax == b.eax && a.ebx == b.ebx && a.ecx == b.ecx && a.edx == b.edx && a.esi == b.esi &&
           a.edi == b.edi && a.ebp == b.ebp && a.ds == b.ds && a.es == b.es && a.carry == b.carry;
}

bool allBytes(size_t from, size_t to, uint8_t value)
{
    const auto& v = pc::card().vram;
    for (size_t i = from; i < to; ++i)
        if (v[i] != value)
            return false;
    return true;
}

constexpr size_t k640K = 640 * 1024;

int fail(int check, const char* what)
{
    std::fprintf(stderr, "check %d failed: %s\n", check, what);
    return check;
}

int runChecks()
{
    chained = pc::getVect(0xFC);
    pc::setVect(0xFC, spy);
    pc::Card& card = pc::card();
    const size_t vramBytes = size_t(pc::settings().vramKB) * 1024;

    // A set-mode call: the card keeps its memory, the handler clears the first 640 KB.
    std::fill(card.vram.begin(), card.vram.begin() + vramBytes, 0x5A);
    card.logBanks = true;
    pc::Regs r;
    r.setAx(0x4F02);
    r.setBx(0x0101);
    r.setCx(0x1111);
    r.setDx(0x2222);
    r.edi = 0x3333;
    pc::int10(r);
    if (r.ax() != 0x004F)
        return fail(11, "set-mode status");
    if (r.bx() != 0x0101 || r.cx() != 0x1111 || r.dx() != 0x2222 || r.di() != 0x3333)
        return fail(12, "caller's registers");
    if (seen.empty() || seen[0].ax() != 0x4F02 || seen[0].bx() != 0x8101)
        return fail(13, "the card's BIOS got the mode with bit 15 of BX");
    if (!allBytes(0, k640K, 0))
        return fail(14, "first ten banks cleared");
    if (!allBytes(k640K, vramBytes, 0x5A))
        return fail(15, "memory beyond 640 KB kept");
    std::vector<uint32_t> banks;
    for (uint32_t b = 0; b < 10; ++b)
        banks.push_back(b);
    banks.push_back(0);
    if (card.windowPos[0] != 0 || card.bankLog != banks)
        return fail(16, "banks 0..9, then window A at 0");
    if (card.mode != 0x0101 || !card.graphics)
        return fail(17, "mode set");
    card.logBanks = false;

    // A set-mode call the card refuses: its status comes back, and memory is cleared all the same.
    pc::settings().failVbe = 1u << 2;
    std::fill(card.vram.begin(), card.vram.begin() + vramBytes, 0x5A);
    r = pc::Regs{};
    r.setAx(0x4F02);
    r.setBx(0x0101);
    pc::int10(r);
    pc::settings().failVbe = 0;
    if (r.ax() != 0x014F || r.bx() != 0x0101)
        return fail(18, "failed set-mode status");
    if (!allBytes(0, k640K, 0))
        return fail(19, "cleared after a failed mode set");

    // Every other call reaches the card's BIOS as it was made and comes back as the BIOS left it.
    struct Call {
        uint16_t ax, bx, cx, dx;
    };
    const Call calls[] = {
        {0x4F05, 0x0000, 0, 3},            // window A to bank 3
        {0x4F05, 0x0100, 0, 0},            // read window A
        {0x4F03, 0, 0, 0},                 // current mode
        {0x1010, 7, 0x0203, 0x0100},       // DAC entry 7
        {0x1015, 7, 0, 0},                 // read it back
        {0x0003, 0x1234, 0x5678, 0x9ABC},  // text mode
        {0x4F09, 0, 0, 0},                 // a function the card does not have
    };
    std::fill(card.vram.begin(), card.vram.begin() + vramBytes, 0x5A);
    for (const Call& c : calls) {
        pc::Regs in;
        in.setAx(c.ax);
        in.setBx(c.bx);
        in.setCx(c.cx);
        in.setDx(c.dx);
        in.esi = 0x11;
        in.edi = 0x22;
        in.ebp = 0x33;
        seen.clear();
        pc::Regs through = in;
        pc::int10(through);
        if (seen.size() != 1 || !sameRegs(seen[0], in))
            return fail(20, "passed on unchanged");
        // The same call made again straight to the BIOS ends the same way.
        pc::Regs direct = in;
        pc::biosInt10(direct);
        if (!sameRegs(through, direct))
            return fail(21, "result as the BIOS gave it");
    }
    if (!allBytes(0, vramBytes, 0x5A))
        return fail(22, "other calls leave video memory alone");
    return 0;
}

}  // namespace

int main(int argc, char**)
{
    if (argc != 2)
        return fail(10, "started with one word");
    return runChecks();
}
