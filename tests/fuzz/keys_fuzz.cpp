// Headless key scripts: any bytes as a script, each line parsed alone and the whole run by the
// headless front end while a program reads keys and the mouse, until the script is spent. The
// steps that leave the process (dump writes a file the script names, end exits) are parsed
// but not run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_files.h"
#include "pc/headless.h"
#include "pc/pc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    using Step = pc::Headless::Step;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string runnable, line;
    size_t steps = 0;
    auto take = [&] {
        Step s;
        std::string error;
        if (pc::Headless::parseStep(line, s, error)) {
            if ((s.kind == Step::Keys && s.keys.empty()) || (s.kind == Step::Wait && s.a < 0))
                std::abort();
            if (s.kind != Step::Dump && s.kind != Step::End) {
                runnable += line + '\n';
                ++steps;
            }
        } else if (error.empty()) {
            std::abort();
        }
        line.clear();
    };
    for (char c : text) {
        if (c == '\n' || c == ';')
            take();
        else
            line += c;
    }
    take();

    auto* h = new pc::Headless;
    pc::setFrontend(h);
    pc::resetMachine();
    h->setIdleLimit(UINT64_MAX / 4);
    h->addScript(runnable);
    for (size_t round = 0; round < 4 * steps + 8 && !h->scriptSpent(); ++round) {
        pc::Regs r;
        r.setAx(0x0100);
        pc::int16(r);
        if (!r.zero) {
            r.setAx(0x0000);
            pc::int16(r);
        } else {
            h->advance(uint64_t(1) << 31);  // past any wait
        }
        pc::Regs m;
        m.setAx(0x0003);
        pc::int33(m);
    }
    return 0;
}
