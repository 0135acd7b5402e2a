; 灯の物語: the lighthouse on the hill, first visit (the caller sets F1; E1 unlocks its
; recollection, which replays this script from the extras) and, from the label AGAIN, the later
; visits to its lens.
!E1=1
; the lighthouse: long lines that wrap at the window's 34 columns with the line-start rules
; (the first line's 35th character is "。", which pulls "扉" down with it; the second ends on
; "。" as its 35th character and stays on one row), and indented dialogue
@CLRS
@BG bg_hill,1
帰り道、＄０と$1は丘の上の古い灯台に寄り道をした。錆びた鉄の扉。その向こうに、細い螺旋階段が塔の奥へと続いている。
塔のてっぺんには大きなレンズがあって、夕日を受けて、静かに光っている。
@SPR #AKARI_SMILE
>$0
「ここ、昔はちゃんと灯りがともっていたんだって。おばあちゃんが言ってた」
@SPR #AKARI_SMILE,#HIKARU_SMILE
$1はレンズに手をかざして、しばらく黙っていた。それから、ぽつりとつぶやいた。
>$1
「いつか、＄０と一緒に、この灯りをもう一度ともしたいな。」
@RETURN
:AGAIN
@CLRS
@BG bg_hill,1
もう一度、灯台の階段をのぼる。レンズは、前よりもすこしだけ明るく見えた。
@SPR #HIKARU_SMILE
>$1
「……やっぱり、ここが好きだな。」
@RETURN
