// Sound for the window front end: the device's thread pulls the mix from the sound library.
#include "pc/sdl/sound.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <SDL.h>
#include <fluidsynth.h>

#include "pc/sdl/tracks.h"

namespace pc::sdl {

namespace {

// The open audio device, or 0 when none is open. It makes openDevice and closeDevice idempotent: a
// second open returns true without reopening, and a close with no device does nothing.
SDL_AudioDeviceID gDevice = 0;

// While SDL tries the host's audio drivers, they write their own failures on standard error
// (ALSA alone eight lines on a machine without a sound card); the front end says in one line
// what became of the sound, so theirs go nowhere meanwhile.
class QuietStderr {
public:
    // Pending stdio output is flushed first so it still reaches the real standard error.
    // Descriptor 2 is redirected only when both the dup and the open succeeded; if either fails,
    // standard error stays as it was.
    QuietStderr()
    {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0)
            ::dup2(null, 2);
        if (null >= 0)
            ::close(null);
    }
    // This flush sends whatever was buffered during the quiet time to /dev/null, before descriptor
    // 2 is pointed back at the saved one.
    ~QuietStderr()
    {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// Runs on the device's thread. `len` is in bytes, and a 16-bit stereo frame is 4 bytes, so a
// 4096-byte buffer asks for 1024 frames.
void SDLCALL fill(void*, Uint8* stream, int len)
{
    pc::ail::deviceRender(reinterpret_cast<int16_t*>(stream), len / 4);
}

bool openDevice(std::string& error)
{
    if (gDevice)
        return true;
    // Lives until the function returns, so both the subsystem start and the device open run with
    // standard error silenced.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = pc::ail::kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = fill;
    // With allowed changes 0, SDL converts to the spec asked for, so fill always writes 16-bit
    // stereo at kMixRate whatever the hardware takes.
    gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!gDevice) {
        error = SDL_GetError();
        // Balances the SDL_InitSubSystem above, so a failed open leaves the audio subsystem as it
        // found it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Devices open paused; unpausing is what starts the fill callbacks.
    SDL_PauseAudioDevice(gDevice, 0);
    return true;
}

void closeDevice()
{
    if (!gDevice)
        return;
    SDL_CloseAudioDevice(gDevice);  // waits for the callback to return
    gDevice = 0;
    // Quit only after the close, since the callback may still be running until the close returns.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

class FluidSynth : public pc::ail::MidiSynth {
public:
    FluidSynth(fluid_settings_t* s, fluid_synth_t* f) : settings_(s), synth_(f) {}
    ~FluidSynth() override
    {
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }
    // The low nibble of `status` is the channel and the high nibble the message kind; statuses
    // below 0x80 and 0xF0 system messages fall to default and are dropped. Pitch bend joins two
    // 7-bit bytes, `a` low and `b` high, so a=0, b=64 gives 8192, the centre.
    void send(uint8_t status, uint8_t a, uint8_t b) override
    {
        int ch = status & 0x0F;
        switch (status & 0xF0) {
            case 0x80:
                fluid_synth_noteoff(synth_, ch, a);
                break;
            case 0x90:
                fluid_synth_noteon(synth_, ch, a, b);
                break;
            case 0xA0:
                fluid_synth_key_pressure(synth_, ch, a, b);
                break;
            case 0xB0:
                fluid_synth_cc(synth_, ch, a, b);
                break;
            case 0xC0:
                fluid_synth_program_change(synth_, ch, a);
                break;
            case 0xD0:
                fluid_synth_channel_pressure(synth_, ch, a);
                break;
            case 0xE0:
                fluid_synth_pitch_bend(synth_, ch, a | b << 7);
                break;
            default:
                break;
        }
    }
    // Channel -1 stops every channel at once.
    void allOff() override { fluid_synth_all_sounds_off(synth_, -1); }
    void setGain(float gain) override { fluid_synth_set_gain(synth_, 0.5f * gain); }
    // The synth writes interleaved stereo into buf_ (left at offset 0, right at offset 1, each
    // with step 2). That result is then added to `stereo` rather than copied, so other sources
    // already in the mix are kept.
    void render(float* stereo, int frames) override
    {
        buf_.assign(size_t(frames) * 2, 0.0f);
        fluid_synth_write_float(synth_, frames, buf_.data(), 0, 2, buf_.data(), 1, 2);
        for (size_t i = 0; i < buf_.size(); ++i)
            stereo[i] += buf_[i];
    }

private:
    fluid_settings_t* settings_;
    fluid_synth_t* synth_;
    std::vector<float> buf_;
};

std::unique_ptr<pc::ail::MidiSynth> makeSynth(std::string& error)
{
    std::string sf = findSoundFont();
    if (sf.empty()) {
        error = "no SoundFont found (set PC_SOUNDFONT to a .sf2 file)";
        return nullptr;
    }
    return makeFluidSynth(sf, error);
}

}  // namespace

const pc::ail::Backend& soundBackend()
{
    static const pc::ail::Backend b{openDevice, closeDevice, makeSynth};
    return b;
}

// A non-empty PC_SOUNDFONT is final: if it names no regular file the result is "", with no
// fallback to the usual places. Passing `ec` keeps every filesystem call here from throwing.
std::string findSoundFont()
{
    std::error_code ec;
    const char* e = std::getenv("PC_SOUNDFONT");
    if (e && *e)
        return std::filesystem::is_regular_file(e, ec) ? std::string(e) : std::string();
    // The small General MIDI set first: it loads in a blink.
    for (const char* p :
         {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
          "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"})
        if (std::filesystem::is_regular_file(p, ec))
            return p;
    // A directory that does not exist sets `ec`, and the loop then yields nothing.
    for (const char* dir : {"/usr/share/sounds/sf2", "/usr/share/soundfonts"})
        for (const auto& de : std::filesystem::directory_iterator(dir, ec))
            if (de.path().extension() == ".sf2" && de.is_regular_file(ec))
                return de.path().string();
    return "";
}

// Logging is switched off for every level by giving each one a null log function. Each failure
// frees everything made before it, and error receives the reason.
std::unique_ptr<pc::ail::MidiSynth> makeFluidSynth(const std::string& soundFont, std::string& error)
{
    // FluidSynth talks on its own; the front end says in one line what matters.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    fluid_settings_t* s = new_fluid_settings();
    if (!s) {
        error = "the synthesizer cannot start";
        return nullptr;
    }
    // The synth's rate is the mixer's rate, so render's frame count is the same on both sides.
    fluid_settings_setnum(s, "synth.sample-rate", pc::ail::kMixRate);
    fluid_settings_setint(s, "synth.polyphony", 128);
    fluid_synth_t* f = new_fluid_synth(s);
    if (!f) {
        delete_fluid_settings(s);
        error = "the synthesizer cannot start";
        return nullptr;
    }
    if (fluid_synth_sfload(f, soundFont.c_str(), 1) == FLUID_FAILED) {
        delete_fluid_synth(f);
        delete_fluid_settings(s);
        error = "cannot load the SoundFont " + soundFont;
        return nullptr;
    }
    return std::make_unique<FluidSynth>(s, f);
}

}  // namespace pc::sdl
