/** One entry of the breadcrumb trail; only entries with a link can be followed. */
export interface Crumb {
  label: string;
  link?: string;
}

/** The trail for a router URL. The cluster id itself is never an entry. */
export function breadcrumbsFor(url: string): Crumb[] {
  const [s0, s1, s2, s3, s4] = url
    .split('?')[0]
    .split('/')
    .filter((piece) => piece !== '');
  if (s0 === 'dashboard') {
    return [{ label: 'Dashboard' }];
  }
  if (s0 !== 'clusters') {
    return [];
  }
  const trail: Crumb[] = [{ label: 'Clusters', link: '/clusters' }];
  if (s1 === undefined) {
    return trail;
  }
  if (s2 === 'overview') {
    trail.push({ label: 'Overview' });
  } else if (s2 === 'schemas') {
    pushListAndItem(trail, 'Schemas', `/clusters/${s1}/schemas`, s3 && safeDecode(s3));
  } else if (s2 === 'brokers') {
    pushListAndItem(trail, 'Brokers', `/clusters/${s1}/brokers`, s3 && `Broker ${safeDecode(s3)}`);
  } else if (s2 === 'health') {
    trail.push({ label: 'Overview', link: `/clusters/${s1}/overview` });
    trail.push({ label: 'Health' });
  } else if (s2 === 'topics') {
    const topics = `/clusters/${s1}/topics`;
    trail.push({ label: 'Topics', link: s3 === undefined ? undefined : topics });
    if (s3 !== undefined) {
      trail.push({ label: safeDecode(s3), link: s4 === undefined ? undefined : `${topics}/${s3}` });
    }
    if (s4 === 'messages') {
      trail.push({ label: 'Messages' });
    } else if (s4 === 'produce') {
      trail.push({ label: 'Produce' });
    }
  } else if (s2 === 'consumer-groups') {
    pushListAndItem(
      trail,
      'Consumer groups',
      `/clusters/${s1}/consumer-groups`,
      s3 && safeDecode(s3),
    );
  }
  return trail;
}

/** A feature's list, linked only while one of its items is open, then that item. */
function pushListAndItem(trail: Crumb[], label: string, link: string, item?: string): void {
  trail.push({ label, link: item === undefined ? undefined : link });
  if (item !== undefined) {
    trail.push({ label: item });
  }
}

/** A malformed escape is shown as it stands rather than breaking the shell. */
function safeDecode(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

/** The id after "/clusters/" in a router URL, if any. */
export function activeClusterIdIn(url: string): string | undefined {
  return /\/clusters\/([^/?]+)/.exec(url)?.[1];
}
