// The game's entry point. Until the shell exists it opens the engine's demo scene.
int main() {
  return 0;
}
