; 灯の物語: the しずく ending. ひかる runs after しずく to the lighthouse and keeps the promise
; of chapter two: the two light the lamp in the lens room (the recollection scene rc_shizuku) and
; the boats come home. The game is cleared (GAMECLR), then the epilogue and the staff roll.
@TITLE 終章　しずくの灯
@SPR #AKARI_SAD
>$0
「ごめん、$1。しずくと約束したんだ。」
@SPR #AKARI_SMILE
>$1
「……うん、知ってた。行ってあげて。\
わたしは、港のみんなに知らせてくる！」
@CLRS
@BG bg_lighthouse,1
@SELOOP WIND
@SE STEP
雨の中、岬への坂道をかけのぼる。\
灯台の扉が、風にあおられてきしんでいた。
>$0
「しずく！」
螺旋階段の上から、しずくの声がかえってきた。
>しずく
「$0くん？　……上です！　レンズの部屋に来てください！」
@SE DOOR
@CALL rc_shizuku
@GAMECLR
@SEOFF
――しずくの灯　おしまい
@CALL epilogue
@CALL credits
@JMP stitle
