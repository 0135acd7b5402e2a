; 灯の物語: the epilogue after either good ending, the next spring. The extras offer it as the
; last recollection once the game is cleared (E999, set by GAMECLR just before the story plays
; it); it returns at its top level.
@MUSIC 5
@CLRS
@BG bg_sea,1000
@SELOOP WAVES
次の春。潮風の中に、花の香りがまじりはじめた。
岬の灯台は、あの夜から毎晩ともるようになった。\
しずくのおじいさんも、窓からその光を見ているという。
$1の店には、灯籠の注文が去年の倍も届いた。\
町の人たちが、灯りのある夜を思いだしたからだ。
@SPR #AKARI_SMILE,#SHIZUKU_SMILE
>$1
「$0ー！　しずくちゃんも、早く早く！」
>しずく
「待ってください、$1さん。坂道、走ると危ないです。」
ふたりの声が、朝の坂道にひびいた。
>$0
「今年の灯籠まつりも、みんなで行こうな。」
海の向こうで、灯台の白い塔が、春の日ざしに光っていた。
@SEOFF
@RETURN
