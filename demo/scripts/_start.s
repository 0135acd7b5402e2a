; 灯の物語: the first script the engine runs. The game opens on its title "stitle"; the story
; begins from there (はじめから goes to "opening").
@JMP stitle
