wOF2 but a script
