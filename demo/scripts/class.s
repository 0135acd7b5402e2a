; 灯の物語: the classroom in the afternoon. The player picks the way home; the evening and the
; night follow the places seen on this and earlier days (F1 the lighthouse, F2 the riverside,
; V10 the days, V11 visits to the lens).
@TITLE 第二章　放課後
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
>$0
「ねえ、帰りにどこか寄っていかない？」
@SELECT
{
<丘の上の灯台へ
!F1=1
@CALL lighthouse
<川沿いの道を歩いて帰る
!F2=1
@CALL riverside
<(F1=1)もう一度、灯台のレンズを見る
!V11=V11+1
@CALL lighthouse:AGAIN
}
; dusk: the town shows one more light for every day, at most three
@CALL lights
; the day's last words follow the places seen so far
@SWITCH
{
<(F1=1 & F2=1)
>$0
「灯台も、川も。……ぜんぶ、$1と見たね。」
<(F1=1)
>$0
「灯台の灯り、いつかまたともるかな。」
<(F2=1)
>$1
「川の灯り、きれいだったな。」
}
; back at the lens once the riverside has been seen too: the ending
@IF V11>0 & F2=1 @GO FINALE
@CLRS
@MUSIC -20
@BG bg_night,1
夜。町の灯りがひとつ、またひとつと灯っていく。\
――これは、そんな灯りをめぐる、小さな物語。
@SLEEP 1000
@JMP night
:FINALE
@TITLE 終章　灯台の灯り
; the game is cleared: the flag E999 is set and the system data written at once
@GAMECLR
@CLRS
@BG bg_night,1
その夜、丘の上の古い灯台に、小さな灯りがともった。\
――灯の物語、おしまい。
@SLEEP 1000
; the title offers a new first day
@JMP stitle
