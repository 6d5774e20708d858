/** Host and port of the agent address, or the whole text when it is no URL. */
export function agentHostOf(origin: string): string {
  try {
    return new URL(origin).host || origin;
  } catch {
    return origin;
  }
}
