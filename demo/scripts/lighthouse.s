; 灯の物語: the lighthouse on the cape at dusk, where しずく tells why she came to the town. A
; recollection scene: E1 unlocks it in the extras, which replay this script, so it returns at its
; top level (the story calls it from the classroom).
!E1=1
@CLRS
@BG bg_lighthouse,1
@SELOOP WAVES
岬への細い道をのぼると、白い灯台が夕日に染まっていた。
錆びた鉄の扉の前に、しずくがひとりで立っている。
@SPR #SHIZUKU_SURPRISE
>しずく
「あ……$0くん。来てくれたんですか。」
>$0
「なんとなく、気になって。ここが、しずくのおじいさんの灯台？」
@SPR #SHIZUKU_SMILE
>しずく
「はい。祖父は四十年、ここで灯りを守ってきました。」
@SE DOOR
しずくが扉を押すと、重い音をたてて開いた。\
細い螺旋階段が、塔の奥へと続いている。
@SE STEP
てっぺんには、大きなレンズがあった。\
夕日を受けて、静かに光っている。
@SPR #SHIZUKU_SAD
>しずく
「祖父が倒れてから、ここは灯りをともしていません。\
機械はこわれていないのに、ともす人がいないんです。」
@CV SZ004
>しずく
「わたし、祖父にもう一度、この灯りを見せてあげたい。\
……それで、この町に来たんです。」
窓の外には、暮れていく海がどこまでも広がっていた。\
港の灯りが、ぽつぽつとともりはじめている。
>しずく
「小さいころ、夏休みのたびにここへ来ていました。\
祖父がレンズをみがくのを、ずっと見ていたんです。」
僕はレンズに手をかざして、しばらく黙っていた。
>$0
「いつか、この灯りがもう一度ともるところ、見てみたいな。」
@SPR #SHIZUKU_SMILE
@CV SZ005
>しずく
「……ありがとう。そう言ってくれたの、$0くんがはじめてです。」
@SEOFF
@RETURN
