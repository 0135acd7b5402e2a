; 灯の物語: chapter two, a Saturday on the shore with both heroines. The player helps one of
; them; in the evening a promise follows the way home of chapter one and the hearts so far:
; しずく asks for help with the light (F3: the lighthouse seen and V21 at least 2), or あかり
; for the festival's lantern (F4: the riverside seen and V20 at least 2). F3 and F4 decide the
; routes of chapter three; with neither, the festival night ends alone.
@TITLE 第二章　海辺の町
@CLRS
@BG S000,1
@IF V90=1 @SLEEP 600
@IF V90=2 @SLEEP 1200
@IF V90=3 @SLEEP 2400
@MUSIC 3
@BG bg_sea,1
@SELOOP WAVES
!V10=2
土曜日の朝。潮の香りのする風が、砂浜をわたっていく。
波打ちぎわで、しずくがしゃがみこんでいた。
@SPR #SHIZUKU_SURPRISE
>しずく
「あ、$0くん。おはようございます。」
>$0
「何してるの？」
@SPR #SHIZUKU_SMILE
>しずく
「シーグラスを探してるんです。波にみがかれた、ガラスのかけら。」
>しずく
「灯台のレンズみたいに、光を通すとすごくきれいなんですよ。」
@SE STEP
@SPR #AKARI_SMILE,#SHIZUKU_SMILE
>$1
「おーい！　$0ー！」
砂浜の向こうから、大きな箱をかかえた$1が走ってきた。
>$1
「あなたが、しずくちゃん？　わたし、$1。よろしくね！」
@SPR #AKARI_SMILE,#SHIZUKU_SURPRISE
>しずく
「は、はい。よろしくお願いします。」
>$1
「これ、まつりの灯籠なんだ。\
神社まで運ぶ前に、海辺で骨組みを干してるの。」
@SPR #AKARI_SMILE,#SHIZUKU_SMILE
>しずく
「灯籠……。きれい。ひとつひとつ、手で作るんですね。」
>$1
「そうだよ。よかったら、しずくちゃんもおまつりにおいでよ。」
ふたりは、すぐに打ちとけたようだった。\
さて、僕はどちらを手伝おう。
@SELECT
{
<シーグラス探しを手伝う
!V21=V21+1
@SPR #SHIZUKU_SMILE
しずくと並んで、波打ちぎわを歩いた。
>$0
「あった。これ、青いやつ。」
@SPR #SHIZUKU_SURPRISE
>しずく
「わあ……。こんなにきれいな青、はじめて見ました。」
@SE CHIME
しずくはガラスを空にかざした。\
光が、彼女の手のひらで小さくゆれた。
@SPR #SHIZUKU_SMILE
@CV SZ006
>しずく
「これ、$0くんが持っていてください。\
……今日の、お礼です。」
<灯籠の骨組みを手伝う
!V20=V20+1
@SPR #AKARI_SMILE
$1と一緒に、灯籠の骨組みを砂浜に並べていく。
>$1
「そこ、紙をぴんと張って。……そう、上手！」
>$0
「昔、$1に教わったからな。」
@SPR #AKARI_SURPRISE
>$1
「覚えてたんだ。……ふふ、なんだかうれしい。」
@SPR #AKARI_SMILE
@CV AK004
>$1
「今年の灯籠は、$0と一緒に作ったやつを流したいな。」
}
@CLRS 300
夕方。空と海が、同じ色に染まっていく。
; the evening follows chapter one's way home and the hearts so far
@IF F1=1 & V21>=2 @GO LENS
@IF F2=1 & V20>=2 @GO SHOP
ひとりで防波堤に座って、暮れていく海をながめた。
しずくの探していたガラスのかけら。\
$1の並べていた灯籠の骨組み。
どちらの手伝いも、中途半端になってしまった気がする。
岬の灯台は、今日も暗いままだった。
@GO EVENING
:LENS
@SEOFF
@BG bg_lens,1
@SE DOOR
しずくに誘われて、もう一度灯台の階段をのぼった。
@SPR #SHIZUKU_SMILE
>しずく
「レンズ、毎日みがいてるんです。祖父に教わったとおりに。」
>$0
「前よりも、ずっと明るく見える。」
@SPR #SHIZUKU_SAD
>しずく
「でも、ひとりでは灯りを入れられません。\
大きな機械で、ふたりがかりなんです。」
@SPR #SHIZUKU_SMILE
@CV SZ007
>しずく
「$0くん。まつりの夜、この灯りをともすのを……\
手伝ってもらえませんか。」
>$0
「うん。約束する。」
!F3=1
@GO EVENING
:SHOP
@OVR SF604,1
$1の店の前で、できあがった灯籠をふたりでながめた。
@SPR #AKARI_SMILE
>$1
「ねえ、$0。まつりの夜、一緒に灯籠を流してくれる？」
@SPR #AKARI_SAD
@CV AK005
>$1
「わたし、ずっと言いたかったことがあるの。\
……その日に、ちゃんと言うから。」
>$0
「わかった。約束だ。」
!F4=1
@OVR OFF,1
:EVENING
@CALL lights
@SEOFF
@JMP night
