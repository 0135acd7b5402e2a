// Log: the backlog. Every message page the player has read is remembered with its speaker, its
// voice clip and the scene it was shown in, as three parallel lists, one entry per page, oldest
// first:
//
//   Texts[i]    the page's lines joined with "\n"
//   Scenes[i]   the background name, then "," and the sprite name of each sprite position in
//               use ("bg_room,chr_a,chr_b"; just "bg_room" without sprites)
//   Speakers[i] the speaker name, "," and the voice clip name; either part may be empty
//               ("あかり,AK001", ",AK002", "あかり,", ",")
//
// The three lists always have the same length. When an append makes them longer than
// kBacklogCapacity the oldest kBacklogTrim entries go from all three, so after any append they
// hold 1 to 300 pages, 251 or more once the trim has run. Saved games carry the lists (the save
// unit gathers them into a slot's text block and restores them on loading, all three together).
//
// Two views show the lists. The backlog screen (SystemScreen 2): a scrolling list of past text,
// 16 rows of 40 pixels, with a scroll bar and a replay button on each voiced row. Its pictures:
// "sys_bl_base" (the screen's background, loaded while it is open) and the parts the message
// window loads at start-up (kBacklogPartNames: bar, thumb, up and down buttons, voice button,
// each normal and pointed). Its layout: the text at the pitch of the first window layout, the
// voice buttons at x = the settings file's backlog offset (DialogOffsets[5]) + 100; the rest is
// at fixed positions for a 1280 × 720 picture (the kBacklog… constants). The page-back view
// (SystemScreen 3) steps back through past pages in place with the wheel: the page's text in
// yellow, its scene, its voice and its name plate.
#pragma once
#include <string>
#include <vector>

#include "graphics/graph.h"

constexpr int kBacklogCapacity = 300; // an append beyond this many entries trims
constexpr int kBacklogTrim = 50;      // entries the trim removes, oldest first

// The unit's state. Lifetime: the lists live for the whole run (emptied and refilled by loading
// a game); the rest belongs to the open view.
struct BacklogState {
    std::vector<std::string> Texts;    // page text, lines joined with "\n"
    std::vector<std::string> Scenes;   // "background,sprite,sprite…"
    std::vector<std::string> Speakers; // "speaker,voice"
};
extern BacklogState backlog;

// Start-up (InitEngine), before the first page ends: empties the lists and connects the text
// unit's page hand-over.
void BacklogInit();

// The page hand-over (NextPage, through text.Window.PageFinished): appends one entry to each
// list, the speaker entry being speaker + "," + voice, then applies the capacity rule.
void AppendBacklog(const std::string& text, const std::string& scene, const std::string& speaker,
                   const std::string& voice);

// The scene entry of the picture now shown: BackgroundName, then "," + the name of each sprite
// position in use.
std::string BacklogScene();
