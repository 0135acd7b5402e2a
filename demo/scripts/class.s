; 灯の物語: chapter one goes on in the classroom: しずく, the lighthouse keeper's granddaughter,
; comes to the class. At noon the player sits with one of the two heroines (V20 あかり, V21
; しずく), and after school picks the way home: the lighthouse on the cape (F1, with しずく) or
; the riverside path (F2, with あかり). Both are recollection scenes of the extras.
@CLRS
@BG bg_class,1
@SE BELL
朝のホームルーム。教室が、いつもより少しざわついている。
「ねえ、転校生って女の子？」\
「灯台守の家の子なんだって」
うしろの席から、そんなささやき声が聞こえてくる。
@SPR #AKARI_SMILE
>$1
「（ほらね、言ったとおりでしょ）」
斜め前の席で、$1が得意げにふりかえった。
@CLRS 300
先生のうしろから、見なれない女の子が入ってきた。\
長い髪を、海の色のリボンでまとめている。
@SPR #SHIZUKU_SMILE
@CV SZ001
>しずく
「はじめまして、しずくです。\
岬の灯台の……祖父の家から通います。」
>しずく
「よろしくお願いします。」
ぺこりと頭を下げて、しずくは空いていた僕の隣の席に座った。
@SPR #SHIZUKU_SURPRISE
>しずく
「……あの。窓から、海が見えるんですね。」
>$0
「うん。この町の学校は、どこからでも海が見えるんだ。」
@SPR #SHIZUKU_SMILE
@CV SZ002
>しずく
「そうなんだ。……いい町ですね。」
@CLRS 300
昼休み。窓の外で、かもめが鳴いている。
しずくはひとりで、窓ぎわの席から海をながめていた。\
教室の入口では、$1が手をふっている。
@SELECT
{
<しずくに声をかける
!V21=V21+1
@SPR #SHIZUKU_SURPRISE
>$0
「よかったら、一緒にお昼を食べない？」
@SPR #SHIZUKU_SMILE
@CV SZ003
>しずく
「……いいんですか？　うれしい。\
この町に来て、はじめて誘ってもらいました。」
しずくは、祖父の灯台の話をしてくれた。\
昔は毎晩、沖の船を照らしていたのだという。
>しずく
「祖父は、灯台の灯りは町の目印なんだって、よく言っていました。」
>しずく
「帰ってくる人が、迷わないように。」
<幼なじみとお昼を食べる
!V20=V20+1
@SPR #AKARI_SMILE
>$1
「おそいよー。ほら、今日はたまご焼き、多めに作ってきたんだから。」
>$0
「いつも悪いな。……うん、うまい。」
@SPR #AKARI_SMILE
>$1
「でしょ？　$0の好きな甘いやつ。」
>$1
「転校生の子、ひとりでお昼食べてたね。\
……今度、わたしからも声かけてみようかな。」
}
@CLRS
@SE BELL
放課後。教室に夕方の光がさしこんでくる。
@SPR #AKARI_SMILE
>$1
「ごめん、今日はお店の手伝いなんだ。\
まつりの提灯、もうすぐ納める時期だから。」
@SPR #AKARI_SMILE,#SHIZUKU_SMILE
>しずく
「わたしも、灯台に寄ってから帰ります。」
さて、どうやって帰ろう。
@SELECT
{
<岬の灯台へ寄り道する
!F1=1
!V21=V21+1
@CALL lighthouse
<川沿いの道で、店まで送る
!F2=1
!V20=V20+1
@CALL riverside
}
; dusk: the town shows one more light for every chapter
@CALL lights
; the day's last words follow the place the player went to
@SWITCH
{
<(F1=1)
灯台のレンズの光が、まだ目の奥に残っている。
<(F2=1)
川面にゆれていた灯りを、何度も思いだした。
}
@JMP sea
