; a recollection: one page, then it returns from its top level
@BG S080,0
思い出の場面。
