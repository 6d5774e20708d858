/** Node reads the time zone from its environment afresh whenever it is set. */
const env = (globalThis as unknown as { process: { env: Record<string, string | undefined> } })
  .process.env;

/** Runs `body` with the process in another time zone, then puts the old one back. */
export function inTimeZone<T>(timeZone: string, body: () => T): T {
  const previous = env['TZ'];
  env['TZ'] = timeZone;
  try {
    return body();
  } finally {
    if (previous === undefined) delete env['TZ'];
    else env['TZ'] = previous;
  }
}
