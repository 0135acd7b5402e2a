; the title the back-to-title question jumps to
!V5=1
@BG S000,0
タイトル。
