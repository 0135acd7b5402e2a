; the title: routes stop when they come here (WIN_OPEN ends the frame of the jump, so the
; text below is never shown on a route)
@WIN_OPEN
タイトル画面。
@JMP _start
