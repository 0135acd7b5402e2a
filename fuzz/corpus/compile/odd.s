@SWITCH
{
<(V1=1)
@BREAK
}
}
{
@OBJ_SET 1,V2,30
@WEB x
\bad
