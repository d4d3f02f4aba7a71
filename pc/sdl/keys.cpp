// The keyboard table of the window front end.
#include "pc/sdl/keys.h"

namespace pc::sdl {

namespace {

// Each typing key's entry holds its SDL key, the scan byte that goes in the word's high half, the
// characters it gives without and with Shift, and its Ctrl character.
struct Main {
    SDL_Scancode key;
    uint8_t scan;
    char normal, shifted;
    uint8_t ctrl;  // character with Ctrl, 0xFF: the key gives nothing with Ctrl
};

// The typing keys. Ctrl gives control characters where the BIOS has them.
constexpr Main kMain[] = {
    {SDL_SCANCODE_1, 0x02, '1', '!', 0xFF},
    {SDL_SCANCODE_2, 0x03, '2', '@', 0x00},
    {SDL_SCANCODE_3, 0x04, '3', '#', 0xFF},
    {SDL_SCANCODE_4, 0x05, '4', '$', 0xFF},
    {SDL_SCANCODE_5, 0x06, '5', '%', 0xFF},
    {SDL_SCANCODE_6, 0x07, '6', '^', 0x1E},
    {SDL_SCANCODE_7, 0x08, '7', '&', 0xFF},
    {SDL_SCANCODE_8, 0x09, '8', '*', 0xFF},
    {SDL_SCANCODE_9, 0x0A, '9', '(', 0xFF},
    {SDL_SCANCODE_0, 0x0B, '0', ')', 0xFF},
    {SDL_SCANCODE_MINUS, 0x0C, '-', '_', 0x1F},
    {SDL_SCANCODE_EQUALS, 0x0D, '=', '+', 0xFF},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, '[', '{', 0x1B},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, ']', '}', 0x1D},
    {SDL_SCANCODE_SEMICOLON, 0x27, ';', ':', 0xFF},
    {SDL_SCANCODE_APOSTROPHE, 0x28, '\'', '"', 0xFF},
    {SDL_SCANCODE_GRAVE, 0x29, '`', '~', 0xFF},
    {SDL_SCANCODE_BACKSLASH, 0x2B, '\\', '|', 0x1C},
    {SDL_SCANCODE_COMMA, 0x33, ',', '<', 0xFF},
    {SDL_SCANCODE_PERIOD, 0x34, '.', '>', 0xFF},
    {SDL_SCANCODE_SLASH, 0x35, '/', '?', 0xFF},
    {SDL_SCANCODE_SPACE, 0x39, ' ', ' ', ' '},
};

// These are the letters' scan bytes, indexed by the key's offset from SDL_SCANCODE_A, so they rely
// on SDL numbering A to Z in a row.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Grey movement keys, and the keypad's when Num Lock does not make digits of them.
struct Move {
    // One entry serves both the grey key and the keypad key at the same place, and both give the
    // same movement word.
    SDL_Scancode grey, pad;
    // `scan` goes in the high half normally, and `ctrlScan` replaces it when Ctrl is held.
    uint8_t scan, ctrlScan;
    // The keypad key types `digit` when Num Lock and Shift disagree.
    char digit;
};
constexpr Move kMove[] = {
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, 0x47, 0x77, '7'},
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, 0x48, 0x8D, '8'},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, 0x49, 0x84, '9'},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, 0x4B, 0x73, '4'},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, 0x4D, 0x74, '6'},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, 0x4F, 0x75, '1'},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, 0x50, 0x91, '2'},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, 0x51, 0x76, '3'},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, 0x52, 0x92, '0'},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, 0x53, 0x93, '.'},
};

// Puts the scan byte high and the character low, so word(0x01, 0x1B) gives 0x011B.
uint16_t word(uint8_t scan, uint8_t ch) { return uint16_t(scan << 8 | ch); }

}  // namespace

// Groups are tried in turn: letters, typing keys, F1 to F10, movement keys, then the rest. Within
// a group, Alt is tested before Ctrl and Ctrl before Shift, so only one modifier shapes the word.
uint16_t biosKeyWord(SDL_Scancode key, uint16_t mod)
{
    const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
    const bool caps = mod & KMOD_CAPS, num = mod & KMOD_NUM;

    if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z) {
        int i = key - SDL_SCANCODE_A;
        uint8_t scan = kLetterScan[i];
        // Alt+letter gives character 0. Ctrl+letter gives the control code 1 + offset (A gives 1,
        // Z gives 26). Otherwise the case comes from Shift differing from Caps Lock, so Shift with
        // Caps Lock on gives lower case.
        if (alt)
            return word(scan, 0);
        if (ctrl)
            return word(scan, uint8_t(1 + i));
        return word(scan, uint8_t((shift != caps ? 'A' : 'a') + i));
    }
    for (const Main& m : kMain) {
        if (m.key != key)
            continue;
        if (alt) {
            // For example, Alt+1 turns scan 0x02 into 0x78, giving the word 0x7800.
            if (m.scan >= 0x02 && m.scan <= 0x0D)
                return word(uint8_t(m.scan + 0x76), 0);  // 78h..83h
            // Alt+Space still gives a space, and every other Alt typing key gives no word.
            return m.key == SDL_SCANCODE_SPACE ? word(0x39, ' ') : 0;
        }
        if (ctrl)
            return m.ctrl == 0xFF ? 0 : word(m.scan, m.ctrl);
        // Caps Lock plays no part here, only Shift.
        return word(m.scan, uint8_t(shift ? m.shifted : m.normal));
    }
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) {
        int i = key - SDL_SCANCODE_F1;
        // Shift+F3, for example, gives 0x54 + 2 = 0x56 with character 0.
        uint8_t base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
        return word(uint8_t(base + i), 0);
    }
    for (const Move& m : kMove) {
        // This test must come before the next one; otherwise a keypad key would always move and
        // never type its digit.
        if (key == m.pad && num != shift && !ctrl && !alt)
            return word(m.scan, uint8_t(m.digit));
        // Alt is not checked here, so Alt with a movement key gives the plain movement word.
        if (key == m.grey || key == m.pad)
            return word(ctrl ? m.ctrlScan : m.scan, 0);
    }
    switch (key) {
        case SDL_SCANCODE_ESCAPE:
            return word(0x01, 0x1B);
        case SDL_SCANCODE_BACKSPACE:
            return word(0x0E, ctrl ? 0x7F : 0x08);
        case SDL_SCANCODE_TAB:
            // Shift+Tab keeps the scan byte but gives character 0.
            return alt ? 0 : ctrl ? word(0x94, 0) : word(0x0F, shift ? 0 : 0x09);
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return alt ? 0 : word(0x1C, ctrl ? 0x0A : 0x0D);
        case SDL_SCANCODE_KP_5:
            // Without digits, keypad 5 has no movement meaning and gives nothing.
            return num != shift ? word(0x4C, '5') : 0;
        case SDL_SCANCODE_KP_MINUS:
            // The keypad's operator keys ignore every modifier.
            return word(0x4A, '-');
        case SDL_SCANCODE_KP_PLUS:
            return word(0x4E, '+');
        case SDL_SCANCODE_KP_MULTIPLY:
            return word(0x37, '*');
        case SDL_SCANCODE_KP_DIVIDE:
            return word(0x35, '/');
        default:
            // This covers the modifiers, the locks and every key not listed above.
            return 0;
    }
}

// Only the low two bits count: code 0 gives 250 ms and code 3 gives 1000 ms.
uint32_t typematicDelayMs(uint8_t delayCode) { return 250u * (uint32_t(delayCode & 3) + 1); }

uint32_t typematicPeriodMs(uint8_t rateCode)
{
    // (8 + A) * 2^B * 4.17 ms, A the low three bits and B the next two: 30 to 2 keys a second.
    uint32_t a = rateCode & 7, b = (rateCode >> 3) & 3;
    // With rateCode 0: 8 × 417 / 100 = 33 ms. With 0x1F: a = 7 and b = 3, so 15 << 3 = 120, and
    // 120 × 417 / 100 = 500 ms. The division truncates.
    return uint32_t(((8 + a) << b) * 417 / 100);
}

}  // namespace pc::sdl
