; backlog fixture: no global definitions
