rule('A' 1)
