; normal play; the name entry, a web link, the quit question (no, then on), the title
!S1=1
@BG S48C,0
最初のページ。
@SETNAME
名前は$0。
@WEB www.example.org/akari
ウェブのあと。
@EXITGAME
まだ続く。
!G60=1
全画面の約束。
