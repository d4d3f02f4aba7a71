// Keyboard BIOS (int 16h) with its 15-word buffer, and the mouse driver (int 33h).
#include <algorithm>
#include <cstdint>

#include "pc/machine.h"

namespace pc {

// Refuses a word once kKeyBufferSize words wait; the word is then lost, and only the false result
// says so.
bool pushKey(uint16_t word)
{
    Machine& m = machine();
    if (int(m.keys.size()) >= kKeyBufferSize)
        return false;
    m.keys.push_back(word);
    return true;
}

void clearKeys() { machine().keys.clear(); }
int keysWaiting() { return int(machine().keys.size()); }
Typematic typematic() { return machine().typematic; }

namespace {
// `v` + `d` held to lo..hi, summed wide: no motion a script or a window sends overflows.
int addHeld(int v, int d, int lo, int hi)
{
    // Summed in 64 bits before clamping: v = 32767 and d = 5 give 32772, held to 32767, where a
    // 32-bit sum near INT_MAX could overflow.
    return int(std::clamp(int64_t(v) + d, int64_t(lo), int64_t(hi)));
}
}  // namespace

void mouseMotion(int dx, int dy)
{
    Machine& m = machine();
    // The counters are the 16-bit words function 0Bh reports: they stop at either end rather
    // than wrap round to a motion the other way.
    m.mickeyX = addHeld(m.mickeyX, dx, INT16_MIN, INT16_MAX);
    m.mickeyY = addHeld(m.mickeyY, dy, INT16_MIN, INT16_MAX);
    // The position and the mickey counters move by the same motion but stop at different ends:
    // from mouseX 630, dx 20 gives mouseX 639 while mickeyX still gains the full 20.
    m.mouseX = addHeld(m.mouseX, dx, 0, 639);
    m.mouseY = addHeld(m.mouseY, dy, 0, 479);
}

// Bit 0 is left, bit 1 right, bit 2 middle; higher bits are dropped.
void setMouseButtons(unsigned mask) { machine().buttons = mask & 7; }

void int16(Regs& r)
{
    Machine& m = machine();
    // Functions 10h to 12h act as 00h to 02h; anything else returns with the registers as they
    // came.
    switch (r.ah()) {
        case 0x00:
        case 0x10:
            frontend().poll(Poll::KeyRead);
            // The poll may let the script push keys; only when none arrived does the front end
            // block.
            if (m.keys.empty())
                frontend().waitKey();
            // A front end whose waitKey returns without a key leaves AX at 0 rather than reading
            // an empty buffer.
            if (m.keys.empty()) {
                r.setAx(0);
                return;
            }
            r.setAx(m.keys.front());
            m.keys.pop_front();
            return;
        case 0x01:
        case 0x11:
            frontend().poll(Poll::KeyPeek);
            // ZF set means nothing waits; otherwise AX shows the first word and leaves it in the
            // buffer for function 00h.
            if (m.keys.empty()) {
                r.zero = true;
            } else {
                r.zero = false;
                r.setAx(m.keys.front());
            }
            return;
        case 0x02:
        case 0x12:
            r.setAl(0);  // no shift keys held
            return;
        case 0x03:
            // Only subfunction 05h is handled: rate from the low five bits of BL, delay from the
            // low two bits of BH.
            if (r.al() == 0x05) {
                m.typematic.rate = r.bl() & 0x1F;
                m.typematic.delay = r.bh() & 0x03;
            }
            return;
        default:
            return;
    }
}

void int33(Regs& r)
{
    Machine& m = machine();
    if (!m.settings.mousePresent) {
        // With no mouse, reset answers AX = 0, meaning no driver installed; every other function
        // leaves the registers alone.
        if (r.ax() == 0)
            r.setAx(0);
        return;
    }
    switch (r.ax()) {
        case 0x00:  // reset: installed, two buttons, cursor hidden in the middle
            r.setAx(0xFFFF);
            r.setBx(2);
            m.mouseX = 320;
            m.mouseY = 240;
            m.mickeyX = m.mickeyY = 0;
            m.buttons = 0;
            m.cursorHidden = 1;
            return;
        case 0x01:
            // Hides and shows nest: after two hides, two shows bring the count back to 0, and a
            // show at 0 stays at 0.
            if (m.cursorHidden > 0)
                --m.cursorHidden;
            return;
        case 0x02:
            ++m.cursorHidden;
            return;
        case 0x03:
            frontend().poll(Poll::Mouse);
            r.setBx(uint16_t(m.buttons));
            r.setCx(uint16_t(m.mouseX));
            r.setDx(uint16_t(m.mouseY));
            return;
        case 0x04:
            // CX and DX are read as signed, so 0xFFFF becomes -1 and is held at 0 rather than
            // reaching 639.
            m.mouseX = std::clamp(int(int16_t(r.cx())), 0, 639);
            m.mouseY = std::clamp(int(int16_t(r.dx())), 0, 479);
            return;
        case 0x0B:
            frontend().poll(Poll::Mouse);
            // Reports the motion since the last call of 0Bh, then clears it, so each call sees
            // only new motion.
            r.setCx(uint16_t(int16_t(m.mickeyX)));
            r.setDx(uint16_t(int16_t(m.mickeyY)));
            m.mickeyX = m.mickeyY = 0;
            return;
        default:
            return;
    }
}

uint16_t asciiKeyWord(char ch)
{
    // Index i in either row gives scan 0x02 + i: '1' and '!' both give 0x02, '=' and '+' 0x0D.
    static const char* const rows[] = {
        // scan code 0x02.. for the number row, unshifted then shifted
        "1234567890-=",
        "!@#$%^&*()_+",
    };
    unsigned char c = static_cast<unsigned char>(ch);
    // Scan code in the high byte, the character itself in the low: 'a' with scan 0x1E gives
    // 0x1E61.
    auto word = [c](int scan) { return uint16_t(scan << 8 | c); };
    if (c >= 'a' && c <= 'z') {
        static const uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
        return word(letters[c - 'a']);
    }
    if (c >= 'A' && c <= 'Z')
        return uint16_t((asciiKeyWord(char(c - 'A' + 'a')) & 0xFF00) | c);
    for (const char* row : rows)
        for (int i = 0; row[i]; ++i)
            if (row[i] == ch)
                return word(0x02 + i);
    static const struct {
        char c;
        uint8_t scan;
    } others[] = {
        {'[', 0x1A},  {']', 0x1B},  {'{', 0x1A},  {'}', 0x1B},  {';', 0x27},  {':', 0x27},
        {'\'', 0x28}, {'"', 0x28},  {'`', 0x29},  {'~', 0x29},  {'\\', 0x2B}, {'|', 0x2B},
        {',', 0x33},  {'<', 0x33},  {'.', 0x34},  {'>', 0x34},  {'/', 0x35},  {'?', 0x35},
        {' ', 0x39},  {'\r', 0x1C}, {'\n', 0x1C}, {'\t', 0x0F}, {'\b', 0x0E}, {27, 0x01},
    };
    for (const auto& o : others)
        if (o.c == ch)
            return o.c == '\n' ? uint16_t(0x1C0D) : word(o.scan);
    return 0;
}

}  // namespace pc
