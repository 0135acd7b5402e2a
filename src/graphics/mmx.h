// Pixel operations on 32-bit CPU-side images (alpha blend, copy, fill, outline) and the screen
// effects: transitions that hand the old picture over to the new one (cross-fades, rule wipes
// through a greyscale mask, blinds, comb, iris), the generated rule masks, and the shake.
//
// A transition keeps a capture of the old screen (TransitionSource); every frame composition
// draws the new scene and TransitionStep draws what is left of the old one over it.
#pragma once
#include <cstdint>
#include <string>

// System variables the effects read or write (SystemVars[n]).
constexpr int kTransitionForcedVar = 3;     // transitions run while skipping, clicks do not end them
constexpr int kTransitionSpeedVar = 11;     // speed selector 0..4 of transitions 11..18
constexpr int kTransitionCancelledVar = 19; // 1 when a click ended the last transition

constexpr int kTransitionTimedFade = 127; // TransitionType of a timed cross-fade
constexpr int kMaskKindCount = 6;         // MakeMask kinds 0..5

// Effect state. Lifetime: the whole run; MmxInit sets the handles to -1.
struct MmxState {
    int TransitionType;             // 0 none; 1..18 a transition; 127 a timed cross-fade
    int TransitionProgress;         // counts down (opacity, threshold) or up (distance), per type
    int TransitionDuration;         // ms of the timed cross-fade
    int TransitionSource;           // drawable capture of the old picture (GameWidth x GameHeight), -1 none
    int TransitionMask;             // CPU-side 8-bit greyscale rule picture, -1 none
    int TransitionRule;             // TransitionMask uploaded as a rule, -1 none
    std::string TransitionMaskName; // name given to MASK (saved with the game)

    int ShakeMode;      // 0 none, 1 horizontal, 2 vertical, 3 random in both directions
    int ShakeAmplitude; // pixels
    int ShakeRemaining; // steps left
    int ShakeTotal;     // steps at the start
    int ShakeTick;      // frames since the last step
};

extern MmxState mmx;

// Start-up: every handle -1, no transition, no shake.
void MmxInit();

// Snapshots (not per frame): alpha-blends `source` onto `destination` at (x, y), clipped;
// d = ((255 - a) * d + s * a) >> 8 per colour channel, destination alpha kept. Invalid images: nothing.
void BlendOnto(int destination, int x, int y, int source);
// Copies the source rectangle [sx1, sx2) x [sy1, sy2) to (dx, dy), replacing pixels, clipped to both.
void CopyRect(int destination, int dx, int dy, int source, int sx1, int sy1, int sx2, int sy2);
// Sets every pixel of [x1, x2) x [y1, y2) (corners in any order, clipped) to `value` (0xAARRGGBB).
void FillRect(int image, int x1, int y1, int x2, int y2, uint32_t value);
// Draws the one-pixel outline of [x1, x2) x [y1, y2) (corners in any order, clipped).
void FrameRect(int image, int x1, int y1, int x2, int y2, uint32_t value);

// MAKE_MASK and transitions 14/15: replaces TransitionMask by a generated GameWidth x GameHeight
// greyscale rule of kind 0..5 (0 row ramps, 1 column ramps, 2 noise, 3 4x4 blocks, 4 16x16 blocks,
// 5 sparse rows), and uploads it as TransitionRule so rule wipes use it. Other kinds: no mask.
void MakeMask(int kind);
// MASK: TransitionMaskName = name; TransitionMask (and TransitionRule) = that picture as a rule,
// or none for the empty name or a picture that cannot be loaded.
void SetTransitionMask(const std::string& name);
// Loading a game and the graphics reset: loads TransitionMask again from TransitionMaskName
// when it is not empty.
void ReloadTransitionMask();

// Scene commands and screens that open with a fade: starts transition `type` (0 holds a capture
// for the next command, 4 releases it, 1..18, 128..255 a timed cross-fade of (type - 127) * 100 ms;
// other values end at once). Does nothing while skipping unless transitions are forced.
void StartTransition(int type);
// Composition, each frame while TransitionType != 0: draws the rest of the old picture
// (catching up FrameLag frames) and ends the transition when its end condition is met.
void TransitionStep();
// End of a transition: no type, EffectBusy 0, capture deleted, TransitionSpeed 0.
void EndTransition();
// The input router's click while EffectBusy is 2: sets TransitionCancelled and ends the transition.
void CancelTransition();
// Device loss: the capture and the rule are gone (handles set to -1 without deleting).
void ForgetTransitionImages();

// SHAKE: kind 0 horizontal, 1 vertical, 2 both; amplitude 0 means 10; length 0 means 80, its
// tenth gives the step count (halved while skipping, at least 2). Sets EffectBusy = 1.
void StartShake(int kind, int amplitude, int length);
// Composition, once per frame: this frame's scene offset; advances the shake every third frame
// and ends it (EffectBusy 0) when the steps run out. No offsets when no shake runs.
void ShakeOffsets(int* dx, int* dy);
