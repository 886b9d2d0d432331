// MiraboHelper's entry point: placeholder until the window flow lands; see MRHController.
int main() {
    return 0;
}
