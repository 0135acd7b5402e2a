; panel fixture: no global definitions
