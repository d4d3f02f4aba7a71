// Font and sentence files: the first byte picks which of "chinese.len", "chinese.ndx",
// "chinese.pat" and "no.pat" the rest of the bytes stand for, the other three are the sample
// set's. The renderer is built on them as the games build it and draws sentences from the one
// the next two bytes name on, templates with fewer inserts than they ask for, and numbers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "lib/gviewprt.h"
#include "lib/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    static const char* const files[4] = {"chinese.len", "chinese.ndx", "chinese.pat", "no.pat"};
    static std::string sample[4];
    static bool ready = false;
    if (!ready) {
        ready = true;
        for (int i = 0; i < 4; ++i)
            sample[i] = fuzz::sampleFile(files[i]);
        GViewPort::open("Svga256", 2);
    }
    if (size < 3)
        return 0;
    const int which = data[0] % 4, first = (data[1] | data[2] << 8) % 3000;
    for (int i = 0; i < 4; ++i)
        fuzz::put(files[i], i == which
                                ? std::string(reinterpret_cast<const char*>(data) + 3, size - 3)
                                : sample[i]);
    TEXT text(3000, 255);
    for (int n = first; n < first + 24 && n < 3000; ++n) {
        text.show_sentence(short(n % 600), short(n % 460), short(n), 15, char(n % 12));
        const short sentences[1] = {short(n + 1)};
        const long numbers[1] = {n * 12345L};
        const short colours[1] = {3};
        text.show_Msentence(0, 200, short(n), 7, 20, sentences, numbers);
        text.show_MsentenceC(0, 300, short(n), 7, 20, sentences, numbers, colours);
    }
    text.show_sentence(0, 0, -1, 1, 10);
    text.show_sentence(0, 0, 3000, 1, 10);
    text.show_number(600, 470, 2147483647L, 9, 0);
    return 0;
}
