; Calls a script that jumps away, so nothing is left to return to.
@CALL SUB
!V5=1
