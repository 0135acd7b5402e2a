; 灯の物語: the classroom in the afternoon, then night falls and the story begins again.
@CLRS
@BG bg_class,1
>$1
「放課後の教室って、なんだか静かだね。」
@SPR #AKARI_SAD
>$0
「うん……。\
窓から見える空が、すこしだけ寂しい色をしてる。」
@SPR #AKARI_SMILE
>$0
「でも、ひかるがいるから平気！」
@CLRS
@BG bg_night,1
夜。町の灯りがひとつ、またひとつと灯っていく。\
――これは、そんな灯りをめぐる、小さな物語。
@SLEEP 1000
@JMP _start
