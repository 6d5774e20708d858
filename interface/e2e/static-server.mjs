// Serves the production build on loopback the way the desktop host does: unknown paths get the
// document, and the document comes with the host's content security policy.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

export const CONTENT_SECURITY_POLICY =
  "default-src 'self'; connect-src 'self' http: https: ws: wss:; img-src 'self' data:; " +
  "style-src 'self' 'unsafe-inline'; font-src 'self' data:; script-src 'self'";

const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.woff2': 'font/woff2',
  '.ico': 'image/vnd.microsoft.icon',
};

/** Starts the server on a free loopback port; resolves to its origin and a stop function. */
export async function startStaticServer(root) {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = join(root, path);
    const inside = file.startsWith(root + sep);
    const [name, body] = inside
      ? await readOrDocument(root, file)
      : await readOrDocument(root, null);
    const type = TYPES[extname(name)] ?? 'application/octet-stream';
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-store' };
    if (type === 'text/html') {
      headers['Content-Security-Policy'] = CONTENT_SECURITY_POLICY;
    }
    res.writeHead(200, headers).end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    stop: () => new Promise((resolve) => server.close(resolve)),
  };
}

async function readOrDocument(root, file) {
  if (file !== null) {
    try {
      return [file, await readFile(file)];
    } catch {
      // Not a file of the build: a client-side route, answered with the document.
    }
  }
  const index = join(root, 'index.html');
  return [index, await readFile(index)];
}
