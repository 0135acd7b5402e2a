; 灯の物語: the classroom in the afternoon, then night falls and the story begins again.
@CLRS
@BG bg_class,1
@SE BELL
@CV HI002
>$1
「放課後の教室って、なんだか静かだね。」
@SPR #AKARI_SAD
>$0
「うん……。\
窓から見える空が、すこしだけ寂しい色をしてる。」
@SPR #AKARI_SMILE
@CV AK003
>$0
「でも、ひかるがいるから平気！」
>$1
「$0は、いつも元気だよな。……昔から、ずっとそうだった。」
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
@CLRS
@MUSIC -20
@BG bg_night,1
夜。町の灯りがひとつ、またひとつと灯っていく。\
――これは、そんな灯りをめぐる、小さな物語。
@SLEEP 1000
@JMP night
