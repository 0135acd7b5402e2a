; 灯の物語: the riverside path to あかり's lantern shop, with the click map of the river: the
; bridge, the boat, the lantern. A recollection scene: E2 unlocks it in the extras, which replay
; this script, so it returns at its top level (the story calls it from the classroom).
!E2=1
@CLRS
@BG bg_hill,1
@SELOOP RIVER
川沿いの道。水面に、夕日がゆれている。
@SPR #AKARI_SMILE
>$1
「こうして並んで歩くの、ひさしぶりだね。」
>$0
「うん。なんだか、子どものころみたいだ。」
>$1
「ねえ、ちょっと寄り道していこうよ。どこがいい？」
; the riverside map: three places to pick
@CLICKMAP RIVER
{
<橋
>$0
「橋の上から見ると、町の灯りがよく見えるんだ。」
@SPR #AKARI_SMILE
>$1
「知ってる。小さいころ、ふたりでよく来たもんね。」
<舟
@SPR #AKARI_SURPRISE
>$1
「小さな舟。……まつりの夜は、これで灯籠を運ぶんだよ。」
<灯り
@SPR #AKARI_SMILE
>$1
「あの灯り、うちの店の提灯なんだ。わたしが貼ったの。」
}
@SPR #AKARI_SAD
>$1
「……ねえ、覚えてる？　はじめての灯籠まつり。」
>$1
「わたしが作った灯籠、すぐに沈んじゃって。\
泣いてたら、$0が自分のをくれたの。」
>$0
「そんなこと、あったっけ。」
@SPR #AKARI_SMILE
@CV AK003
>$1
「あったの。……わたし、あの灯りのこと、ずっと覚えてる。」
店の前に着くと、$1は軒先の提灯に灯りを入れた。
>$1
「送ってくれてありがとう。また明日ね、$0。」
@SEOFF
@RETURN
