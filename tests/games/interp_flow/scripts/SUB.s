; Returns from inside a block of its own.
@IF V0=0
{
!V20=1
@RETURN
}
!V20=9
