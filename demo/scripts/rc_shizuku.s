; 灯の物語: しずく's scene in the lens room, where the two light the lamp together, then the
; lighthouse lit at night (the event picture cg_shizuku), the heart of her ending. A recollection
; scene: E4 unlocks it in the extras, which replay this script, so it returns at its top level.
!E4=1
@MUSIC 3
@BG bg_lens,1
@SPR #SHIZUKU_SURPRISE
>しずく
「$0くん……！　来てくれたんですね。」
>$0
「約束しただろ。ふたりがかりなんだよな。」
@SPR #SHIZUKU_SMILE
@CV SZ009
>しずく
「はい。わたしがこのレバーを引くので、\
$0くんは、そっちのハンドルを回してください。」
ふたりで息を合わせて、古い機械を動かした。
@SE CHIME
カチリ、と音がして、レンズの奥に小さな火がともった。
@SHAKE 1,4,30
火はみるみる大きくなり、レンズいっぱいにあふれた。
@MUSIC 5
@BG cg_shizuku,1000
灯台の光が、雨の海をまっすぐに照らした。
光の先で、船の灯りがひとつ、またひとつと港へ向かってくる。
@CV SZ010
>しずく
「ともった……。祖父の灯りが、もう一度ともりました。」
>しずく
「ずっとひとりで、ここをみがいてきました。\
でも、ともせたのは、$0くんがいてくれたからです。」
@CV SZ011
>しずく
「これからも……この灯りを、一緒に守ってくれますか？」
>$0
「うん。毎晩でも、ここに来るよ。」
しずくは、夜明けの海のように、静かに笑った。
その夜、最後の船が港に入るまで、\
僕たちは灯台の上から光の先を見守っていた。
@RETURN
