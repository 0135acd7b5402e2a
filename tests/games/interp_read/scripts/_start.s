; Shows the same line twice: unread the first time, already read the second.
!V1=V1+1
!V2=S809
the same line\
@IF V1<2 @JMP _start
!V3=S809
=
