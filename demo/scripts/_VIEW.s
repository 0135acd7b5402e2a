#RULE_VIEWER
; 灯の物語: the extras (VIEWER 1..3 from the extras menu). The sheets are drawn by the demo's
; generator (demo_gallery.cpp) from the same items and rectangles: `akari-demo-gen
; --viewer-layout` prints the lines below that must stay equal to its tables.
; The tabs shared by every viewer: 1 the CG gallery, 2 the recollections, 3 the music room.
:VIEW_0
{
M1:760,24,900,68
M2:920,24,1060,68
M3:1080,24,1220,68
}
; The CG gallery: eleven items on two pages of six cells, in the order the story shows the
; pictures. An item unlocks once one of its pictures has been shown; the festival night holds two
; (the plain night and the night with the moon).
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
4:100,384
5:480,384
6:860,384
PREV:60,646,220,694
NEXT:240,646,400,694
EXIT:1040,646,1200,694
PER_NUM:sys_cg_digits
PER_POS:780,646
}
{
1:bg_title
2:bg_hill
3:bg_class
4:bg_night,#NIGHT_MOON
5:bg_sea
6:bg_lighthouse
}
{
GRA:sys_cg2_base,sys_cg2_lit
1:bg_lens
2:map_town
3:cg_akari
4:cg_shizuku
5:cg_rain
}
; The recollections: flag, scene script, caption. The story sets E1..E4 when it first plays each
; scene; the epilogue's E999 is set by clearing the game. Each scene returns at its top level.
:VIEW_2
{
TYPE:1
GRA:sys_rc_base,sys_rc_lit
PLATE:sys_rc_plate
SET:1
MUSIC:1
THM_SIZE:540,100
CAPTION:130,516,0,0
1:80,130
2:80,250
3:80,370
4:660,130
5:660,250
EXIT:1040,646,1200,694
}
{
1:1,lighthouse,夕日の灯台で、しずくが町に来たわけを聞いた日。
2:2,riverside,川沿いの道を、あかりと昔のように並んで歩いた日。
3:3,rc_akari,流れていく灯籠を、あかりとふたりで見送った夜。
4:4,rc_shizuku,灯台のレンズ室で、しずくとふたりで灯をともした夜。
5:999,epilogue,次の春。灯のともる町で。
}
; The music room: cell n plays track n (1 the title and morning, 2 the night festival, 3 しずく
; and the lighthouse, 4 the sad theme, 5 the ending); NEXT plays the chosen track again from its
; start, PREV stops it.
:VIEW_3
{
TYPE:3
GRA:sys_mu_base,sys_mu_lit
SET:1
THM_SIZE:540,100
1:80,130
2:80,250
3:80,370
4:660,130
5:660,250
PREV:60,646,220,694
NEXT:240,646,400,694
EXIT:1040,646,1200,694
}
{
}
