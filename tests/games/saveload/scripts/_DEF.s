; save/load fixture: no global definitions
