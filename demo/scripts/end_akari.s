; 灯の物語: the あかり ending. ひかる keeps the festival's promise; the rain passes, the lighthouse
; lights again over the sea, and on the riverbank あかり says what she kept to herself (the
; recollection scene rc_akari). The game is cleared (GAMECLR), then the epilogue and the staff roll.
@TITLE 終章　あかりの灯
@SPR #AKARI_SAD
>$0
「大丈夫。灯台は、きっとしずくがともしてくれる。」
>$0
「約束しただろ。今夜は、$1と灯籠を流すって。」
@SPR #AKARI_SURPRISE
>$1
「……うん。」
ふたりで、橋の下で雨がやむのを待った。
@SEOFF
@SELOOP RIVER
やがて雨は小降りになり、雲のすきまから月がのぞいた。
@SE BELL
そのとき、岬のほうで、ぱっと光がともった。
@SPR #AKARI_SMILE
>$1
「見て、$0！　灯台が……！」
長いあいだ暗かった灯台が、夜の海をまっすぐに照らしている。\
沖の船の灯りが、ひとつずつ港へ帰ってくる。
港の人たちが、しずくと一緒に灯台へかけつけたのだと、あとで聞いた。
川原に、少しずつ人が戻ってくる。
「灯籠流しを、はじめます」\
スピーカーの声に、あちこちから拍手がわいた。
@CALL rc_akari
@GAMECLR
@SEOFF
――あかりの灯　おしまい
@CALL epilogue
@CALL credits
@JMP stitle
