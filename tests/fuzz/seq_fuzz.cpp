// Picture-sequence files: any bytes shown by the picture viewer, one key per picture.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "pc/headless.h"
#include "pc/pc.h"
#include "viewer/showbtn.h"

namespace {

// A viewer that always finds its key waiting, and is never ended for polling too long.
class KeyAlways : public pc::Headless {
public:
    KeyAlways() { setIdleLimit(UINT64_MAX / 4); }
    void waitKey() override { pc::pushKey(0x2D78); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    static const bool ready = [] {
        pc::setFrontend(new KeyAlways);
        fuzz::put("mirpal.dat", fuzz::sampleFile("mirpal.dat"));
        return init_raw() == 1;
    }();
    if (!ready)
        return 0;
    fuzz::put("pic.seq", std::string(reinterpret_cast<const char*>(data), size));
    show_btn("pic.seq");
    return 0;
}
