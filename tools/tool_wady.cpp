// akaritool wady encode|decode: the streamed music format.
#include "audio_io.h"
#include "tool.h"

#include "sound/wady.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Converts between ordinary audio files and WADY streams from the command line. WadyMain hands the
// arguments to Encode or Decode, and each passes its samples through a PcmAudio between the file
// helpers and the codec. Both check their input before writing, so a rejected argument or failed
// conversion returns before the output file is touched.
const char* kUsage = "wady encode [--loop-start SECONDS] [--multiplier N] IN.wav|IN.ogg OUT\n"
                     "       akaritool wady decode IN OUT.wav";

int Encode(const std::vector<std::string>& args) {
    WadyEncodeOptions options;
    double loopSeconds = 0;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& a = args[i];
        // An option given last, with no value after it, fails this test and falls through to the
        // usage branch because it starts with a dash.
        if ((a == "--loop-start" || a == "--multiplier") && i + 1 < args.size()) {
            char* end = nullptr;
            const char* v = args[++i].c_str();
            if (a == "--loop-start") {
                loopSeconds = std::strtod(v, &end);
                if (*end || loopSeconds < 0) return ToolError("--loop-start wants a number of seconds ≥ 0");
            } else {
                long m = std::strtol(v, &end, 10);
                if (*end || m < 1 || m > 255) return ToolError("--multiplier wants a number from 1 to 255");
                options.multiplier = (int)m;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            // The size test lets a lone "-" through as a file name.
            return ToolUsage(kUsage);
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return ToolUsage(kUsage);
    PcmAudio audio;
    std::string error;
    if (!ReadAudioFile(files[0], audio, error)) return ToolError(error);
    if (audio.channels < 1 || audio.channels > 2) return ToolError(files[0] + ": only mono or stereo input");
    // The limit is on rate times channels: 44100 Hz stereo gives 88200 and passes, while 48000 Hz
    // stereo gives 96000 and is refused.
    if ((long)audio.rate * audio.channels > kWadyMaxRateChannels)
        return ToolError(files[0] + ": " + std::to_string(audio.rate) + " Hz × " +
                         std::to_string(audio.channels) +
                         " channels is above the player's 88200 samples a second; resample to 44100 Hz");
    // Seconds become frames only now, since the rate is unknown until the input is read. Adding
    // 0.5 rounds to the nearest frame: 1.5 s at 44100 Hz gives 66150.
    options.loopStartFrame = (long)(loopSeconds * audio.rate + 0.5);
    if (options.loopStartFrame > audio.Frames())
        return ToolError("--loop-start lies after the end of the input");
    std::vector<uint8_t> out;
    WadyEncodeResult result;
    if (!WadyEncode(audio.samples.data(), audio.Frames(), audio.channels, audio.rate, options, out, result))
        return ToolError("cannot encode " + files[0]);
    if (!ToolWriteFile(files[1], out.data(), out.size())) return ToolError("cannot write " + files[1]);
    // The multiplier printed comes from the encoder's result, not from the options.
    std::printf("%s: %ld frames, %d Hz, %d channel(s), multiplier %d, SNR %.1f dB\n", files[1].c_str(),
                result.frames, audio.rate, audio.channels, result.multiplier, result.snrDb);
    return 0;
}

int Decode(const std::vector<std::string>& args) {
    if (args.size() != 2) return ToolUsage(kUsage);
    std::vector<unsigned char> in;
    if (!ToolReadFile(args[0], in)) return ToolError("cannot read " + args[0]);
    WadyHeader h;
    PcmAudio audio;
    if (!WadyDecodeEntry(in.data(), in.size(), h, audio.samples))
        return ToolError(args[0] + ": not a WADY stream (bad magic, header or length)");
    // The decoder fills only the samples, so channels and rate must be copied from the header
    // before WriteWav.
    audio.channels = h.channels;
    audio.rate = h.sampleRate;
    if (!WriteWav(args[1], audio)) return ToolError("cannot write " + args[1]);
    return 0;
}

int WadyMain(const std::vector<std::string>& args) {
    if (args.empty() || ToolWantsHelp(args)) {
        std::printf("usage: akaritool %s\n", kUsage);
        // Missing arguments count as a usage error and return 2; requested help returns 0.
        return args.empty() ? 2 : 0;
    }
    return ToolRunVerb(args, kUsage, {{"encode", Encode}, {"decode", Decode}});
}

// Constructed during static initialisation, so WadyMain is handed over before main runs.
ToolCommand reg("wady", "encode or decode the streamed music format", WadyMain);

} // namespace
