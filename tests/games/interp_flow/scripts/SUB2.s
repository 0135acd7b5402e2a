; Runs off its end: the automatic return.
!V21=1
