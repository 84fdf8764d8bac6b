// Replaced by the terminal wiring.
int main() {
  return 0;
}
