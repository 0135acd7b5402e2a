#RULE_VIEWER
; 灯の物語: the extras (VIEWER 1..3 from the extras menu). The sheets are drawn by the demo's
; generator (demo_gallery.cpp) with these rectangles: change both together.
; The tabs shared by every viewer: 1 the CG gallery, 2 the recollections, 3 the music room.
:VIEW_0
{
M1:760,24,900,68
M2:920,24,1060,68
M3:1080,24,1220,68
}
; The CG gallery: the story's backgrounds, then the town map of the search. An item unlocks
; once one of its pictures has been shown; the night holds two (the plain night and the moon).
:VIEW_1
{
TYPE:0
GRA:sys_cg1_base,sys_cg1_lit
PLATE:sys_cg_plate
SET:2
MUSIC:1
THM_SIZE:320,180
1:100,130
2:480,130
3:860,130
4:100,380
PREV:60,646,220,694
NEXT:240,646,400,694
EXIT:1040,646,1200,694
PER_NUM:sys_cg_digits
PER_POS:1040,450
}
{
1:bg_title
2:bg_hill
3:bg_class
4:bg_night,#NIGHT_MOON
}
{
GRA:sys_cg2_base,sys_cg2_lit
1:map_town
}
; The recollections: E1 the lighthouse and E2 the riverside, set when the story first plays them.
:VIEW_2
{
TYPE:1
GRA:sys_rc_base,sys_rc_lit
PLATE:sys_rc_plate
SET:1
MUSIC:1
THM_SIZE:520,120
CAPTION:120,560,0,0
1:120,160
2:120,320
PREV:60,646,220,694
NEXT:240,646,400,694
EXIT:1040,646,1200,694
}
{
1:1,lighthouse,夕日の灯台で、いつかこの灯りをともしたいと話した日。
2:2,riverside,川沿いの道を、子どものころのように並んで歩いた日。
}
; The music room: cell 1 plays the morning theme, cell 2 the night theme; NEXT plays the chosen
; theme again from its start, PREV stops it.
:VIEW_3
{
TYPE:3
GRA:sys_mu_base,sys_mu_lit
SET:1
THM_SIZE:520,120
1:120,160
2:120,320
PREV:60,646,220,694
NEXT:240,646,400,694
EXIT:1040,646,1200,694
}
{
}
