; V800 = 0 first (nothing happens), then a definition that is not a number (reported, nothing
; happens), then the town map; the outcome is in V801 and the search is repeated once
!S1=1
@BG S333,0
@MAP
!V800=2
@MAP
!V800=1
地図を開く前。
@MAP
地図のあと。
@MAP
二回目のあと。
