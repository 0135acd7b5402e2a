; the fixture story: a variable, a timed wait, a page of text
!V1=7
@SLEEP 100
!V2=V1+1
こんにちは、世界。
