; global definitions
