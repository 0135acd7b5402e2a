; window fixture: no global definitions
