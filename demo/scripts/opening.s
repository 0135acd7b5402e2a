; 灯の物語: chapter one, from the title's はじめから: a spring morning on the hill above the harbour
; town, on the way to school with あかり. The play phase (S1 = 1) begins here: every choice saves
; itself, and the save screen and the quick save write slots from now on; TITLE captions the saves.
; V10 is the chapter (the town's lights at dusk follow it, lights.s); V20 and V21 are the two
; heroines' hearts (あかり, しずく), raised by the player's choices.
!S1=1
@TITLE 第一章　春の朝
@MUSIC 1
!V10=1
@BG bg_hill,1
@SELOOP WIND
@WIN_OPEN
@SE STEP
春の朝。丘の上の道を、ゆっくりと歩いていく。\
風がやわらかくて、どこからか花の香りがした。
@SPR #AKARI_SMILE
@CV AK001
>$1
「おはよう！　今日はいい天気だね。」
>$0
「……$1？　こんなに早く、どうしたの。」
@SPR #AKARI_SURPRISE
@CV AK002
>$1
「えへへ、$0を待ってたの。\
一緒に学校まで歩こうと思って。」
坂の向こうに、海が見えた。\
小さな港町と、岬の先に立つ白い灯台。
漁船が並ぶ港、坂道にそって続く瓦屋根、\
夏になると、町じゅうに提灯がさがる商店街。
生まれてからずっと、僕はこの町で暮らしている。
@SPR #AKARI_SMILE
>$1
「ねえ、今年も灯籠まつり、行くよね？」
>$0
「もちろん。毎年、ふたりで行ってるだろ。」
>$1
「うん。……約束だよ。」
$1は、港のそばの提灯屋の娘だ。\
小さいころから、ずっと隣にいる幼なじみ。
>$1
「そういえば、聞いた？　今日、転校生が来るんだって。」
>$0
「転校生？　こんな時期に？」
>$1
「岬の灯台守のおじいさん、いるでしょ。\
あのおじいさんの、お孫さんなんだって。」
岬の灯台は、もう何年も灯りをともしていない。\
おじいさんが体をこわしてから、ずっとそのままだ。
>$0
「あの灯台、またともればいいのにな。」
@SPR #AKARI_SAD
>$1
「……そうだね。夜の海、ちょっと暗すぎるもん。」
@SPR #AKARI_SMILE
>$1
「ほら、急がないと遅刻しちゃう！」
>$0
「まだ八時前だって。」
>$1
「いいの！　今日は一番乗りするって決めたんだから。」
$1に手を引かれて、坂道をかけおりた。\
潮の香りが、少しずつ強くなっていく。
@SEOFF
@JMP class
