; 灯の物語: chapter three, the lantern festival at night, with the night theme and the river.
; Solid colours, the moon set, lanterns (objects), mist (an overlay), shakes and every family of
; transition: fades, rule wipes, blinds, the comb, the iris. After the search for あかり's key a
; storm comes in; the promise of chapter two (F3 しずく, F4 あかり) decides the ending.
@TITLE 第三章　灯籠まつり
@CLRS 0
@BG S000,2
@SLEEP 400
; the pause between chapters: game option 0 of the settings screen (V90: none, short, normal, long)
@IF V90=1 @SLEEP 600
@IF V90=2 @SLEEP 1200
@IF V90=3 @SLEEP 2400
!V10=3
@BG #NIGHT_MOON,1000
@MUSIC 2
@SELOOP RIVER
夏の終わりの夜。町はずれの川原で、灯籠まつりがひらかれた。
川ぞいには屋台が並び、綿あめやラムネの声がにぎやかにひびく。
浴衣すがたの$1が、しずくの手を引いて人ごみから出てきた。
@OBJECT ON
@OBJ_LOAD 0,obj_lantern
@OBJ_LOAD 1,obj_lantern
@OBJ_LOAD 2,obj_lantern
@OBJ_SET 0,90,250
@OBJ_SET 1,600,60
@OBJ_SET 2,980,100
@SPR #AKARI_SMILE,3
>$1
「見て！　提灯がぜんぶともってる！」
@SPR #AKARI_SMILE,#SHIZUKU_SURPRISE,16
>しずく
「すごい……。町じゅうが、灯りの川みたい。」
>$0
「毎年、この景色を見にきてるんだ。」
>$1
「しずくちゃんの浴衣、うちのお母さんが着つけたんだよ。かわいいでしょ。」
@SPR #AKARI_SMILE,#SHIZUKU_SMILE
>しずく
「$1さんのお母さん、すごく手ぎわがよくて……。\
こんなの、はじめて着ました。」
; the town's lights, one more for every chapter: the third is the lighthouse's place
@CALL lights
@OVR ov_mist,2
川から、白い霧がゆっくりとのぼってくる。
@MASK rule_spiral
@SPR #AKARI_SURPRISE,#SHIZUKU_SURPRISE,5
>$1
「わっ、霧が……$0、どこ？」
@SPR #AKARI_SMILE,#SHIZUKU_SMILE,6
>$0
「ここだよ。はぐれないように、ゆっくり行こう。」
@OVR OFF,11
霧が晴れると、川面いっぱいに提灯の灯りがうつっていた。
@SE FIREWORK
@SHAKE 0,12,80
ドン、と遠くで花火の音がひびく。
@BGKEEP SF42,12
@SLEEP 200
@BGKEEP #NIGHT_MOON,13
>$1
「花火だ！　空が、赤くそまった。」
@MAKE_MASK 2
@SPR #AKARI_SMILE,#SHIZUKU_SMILE,8
>しずく
「祖父にも、見せてあげたかったな。」
@SPR #AKARI_SAD,#SHIZUKU_SMILE,14
>$1
「……おじいさん、病院の窓から見えるかな。」
@SPR #AKARI_SMILE,#SHIZUKU_SMILE,15
灯籠流しの時間が、少しずつ近づいてくる。
@OBJ_SET 1,OFF
@SPR #AKARI_SMILE,10
@SHAKE 2,6,40
@OBJECT CLR
@CLRS 17
; the search chapter: the lost key on the town map
@CALL search
; the storm: the wind rises, the moon goes, the rain begins
@SEOFF
@MUSIC -30
@BG S000,18
@SLEEP 600
@OBJECT OFF
@SELOOP RAIN
@MUSIC 4
@BG bg_night,1
@SHAKE 1,8,60
急に、風が強くなった。月が雲にかくれ、ぽつりと雨が落ちてくる。
「灯籠流しは、しばらく見合わせます」\
川原のスピーカーが、そうくりかえしている。
@SPR #AKARI_SAD,#SHIZUKU_SURPRISE
>しずく
「……沖に、まだ船が出てる。\
港の人たちが、さっきそう話してました。」
>しずく
「灯台がともっていないと、この雨では港の入口が見えません。」
@SPR #AKARI_SAD,#SHIZUKU_SAD
@CV SZ008
>しずく
「わたし、灯台に行きます！」
しずくは、雨の中へ走りだしていった。
@SPR #AKARI_SAD
>$1
「$0……。」
$1が、そっと僕の袖をつかんだ。
; with no promise made, the night ends alone in the rain
@IF F3=0 & F4=0 @JMP end_bad
どうしよう。
@SELECT
{
<(F4=1)約束どおり、ここにいる
@JMP end_akari
<(F3=1)しずくを追って、灯台へ走る
@JMP end_shizuku
<雨宿りできる場所をさがす
@JMP end_bad
}
