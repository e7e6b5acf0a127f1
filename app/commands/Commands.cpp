// The executable's commands besides the game itself.
