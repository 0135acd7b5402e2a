; A jump forgets every call level.
@JMP OTHER
