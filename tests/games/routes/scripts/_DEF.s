; definitions (none)
