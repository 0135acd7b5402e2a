// The demo's music, ambience and effects, synthesised in code (16-bit PCM at 22,050 Hz).
#pragma once
#include "audio_io.h"

constexpr int kSynthRate = 22050;
constexpr int kDemoTracks = 5;

// Music track 1..5 (the morning theme, the night festival, しずく's and the lighthouse's theme,
// the sad theme, the ending theme), stereo; loopFrame is the frame playback returns to at the
// end. Everything from loopFrame to the end is one pass of the piece, and its end runs on into
// loopFrame sample for sample. Empty audio for another number.
PcmAudio DemoMusic(int track, long* loopFrame);

// A named sound effect, mono. Loops (for @SELOOP) return to their first frame and run on into it
// seamlessly; one-shots start and end in silence.
struct DemoEffect {
    const char* name; // se/NAME.wav
    bool loops;
    PcmAudio (*make)();
};
extern const DemoEffect kDemoEffects[];
extern const int kDemoEffectCount;
